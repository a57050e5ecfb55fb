/*
 * Checks sources, mixer, clips and the sound device by stepping small worlds in frames of fixed
 * length, so the moment a clip ends can be predicted exactly. The source tests run headless and
 * look at the voices the AudioSystem keeps, where volume, group gain and looping come together.
 * Mixer parameters, the asset folder, the render cache and the device belong to the whole process,
 * not to one world, so the fixtures and helpers reset them around tests. The device tests use
 * SDL's dummy driver and ask hasDevice() first, because the opening runs on another thread.
 */
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "platform/data/FieldIO.h"

#include "platform/audio/Audio.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioMixer.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Scenes.h"
#include "platform/core/World.h"
#include "platform/data/AssetFolder.h"
#include "platform/persist/RenderCache.h"
#include "support/TempFolder.h"

namespace platform {
namespace {

using nlohmann::json;
using tests::TempFolder;

// At this step a clip of 0.5 s lasts 30 frames and one of 0.25 s lasts 15; the frame counts in the
// tests rest on that.
constexpr double kFrame = 1.0 / 60;

// A plain tone of an exact length, made in code so lengths in the tests are known to the frame.
AudioClip Tone(const std::string& name, double seconds, int channels = 1) {
    // The single voice lasts as long as the clip, so the tone fills it.
    return AudioClip::FromRecipe(name, {{"channels", channels},
                                        {"length", seconds},
                                        {"voices", {{{"frequency", 440}, {"duration", seconds}}}}});
}

/// A world with one AudioSystem, headless unless asked otherwise.
struct AudioWorld {
    World world;
    // A plain pointer into the system that the world shares ownership of, so it is good only as
    // long as the world is.
    AudioSystem* audio = nullptr;

    explicit AudioWorld(bool headless = true) {
        auto system = std::make_shared<AudioSystem>(SystemOptions{headless});
        audio = system.get();
        world.AddSystem(system);
    }
    // The source belongs to its new object, so the returned reference must not be used once that
    // object is destroyed or its scene is unloaded. Nothing plays until the test asks for it.
    AudioSource& Source(const std::string& name, const AudioClip& clip, const std::string& group = "SFX") {
        SceneObject& o = world.CreateObject(name);
        auto& s = o.AddComponent<AudioSource>();
        s.clip = clip;
        s.mixerGroup = group;
        return s;
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) world.RunFrame(kFrame);
    }
    int OneShotsOf(const AudioSource& s) const {
        int n = 0;
        // Adds one for each match. The source's own clip is left out, and so is a voice whose
        // source is gone, since it no longer points back to it.
        for (const AudioVoice& v : audio->voices()) n += v.oneShot && v.source.Get() == &s;
        return n;
    }
    // Gives the first match in the system's order, or null when there is none. Read the result at
    // once, because the list changes as sounds start and end.
    const AudioVoice* OneShotOf(const AudioSource& s) const {
        for (const AudioVoice& v : audio->voices())
            if (v.oneShot && v.source.Get() == &s) return &v;
        return nullptr;
    }
};

/// Sets an environment variable for the length of a test and puts the old value back.
class ScopedEnv {
  public:
    ScopedEnv(const char* name, const char* value) : name_(name) {
        // The old value is copied because the pointer from getenv may stop being valid once setenv
        // changes the variable.
        if (const char* old = std::getenv(name)) old_ = old;
        ::setenv(name, value, 1);
    }
    ~ScopedEnv() {
        // An unset variable and one set to an empty text are different states; the optional keeps
        // them apart, so the first is unset again.
        if (old_)
            ::setenv(name_, old_->c_str(), 1);
        else
            ::unsetenv(name_);
    }

  private:
    // Only the pointer is kept, so the name must outlive this object, as a string literal does.
    const char* name_;
    std::optional<std::string> old_;
};

/// Designer files in a temporary asset folder, for the duration of a test.
class ScopedAssets {
  public:
    ScopedAssets() {
        std::filesystem::create_directory(folder_ / "sounds");
        AssetFolder::Set(folder_.Path());
        // Forgets a mixer read earlier, so the next Main() reads the file the test has written
        // into this folder.
        AudioMixer::Reset();
    }
    // This runs before the folder member is destroyed, so the asset folder has been switched away
    // by the time the temporary files go.
    ~ScopedAssets() {
        AssetFolder::Set("");
        AudioMixer::Reset();
    }
    void Write(const std::string& relative, const std::string& text) const {
        TempFolder::Write(folder_ / relative, text);
    }

  private:
    TempFolder folder_;
};

// The mixer's parameters are shared by all worlds, so a volume changed in one test would carry
// into the next without the reset on both sides.
class AudioSourceTest : public ::testing::Test {
  protected:
    void SetUp() override { AudioMixer::Reset(); }
    void TearDown() override { AudioMixer::Reset(); }
    AudioWorld w;
};

TEST_F(AudioSourceTest, PlayAfterStopStartsFromTheBeginning) {
    AudioSource& s = w.Source("Wheel", Tone("audio-test-second", 1.0));
    s.Play();
    w.Frames(20);
    // Twenty frames come to a third of a second, well inside the one-second clip, so the source is
    // still playing when it is stopped.
    EXPECT_NEAR(s.time(), 20 * kFrame, 1e-9);

    s.Stop();
    EXPECT_FALSE(s.isPlaying());
    EXPECT_EQ(s.time(), 0);

    s.Play();
    EXPECT_TRUE(s.isPlaying());
    EXPECT_EQ(s.time(), 0);
    // One frame after the restart the time is exactly one frame, so nothing of the earlier 20 was
    // kept.
    w.Frames(1);
    EXPECT_NEAR(s.time(), kFrame, 1e-9);

    w.Frames(9);
    s.Play();  // restarts while playing, too
    EXPECT_EQ(s.time(), 0);
}

TEST_F(AudioSourceTest, OneShotsOverlapWithoutTouchingTheOwnClip) {
    const AudioClip own = Tone("audio-test-second", 1.0);
    const AudioClip shot = Tone("audio-test-half", 0.5);
    AudioSource& s = w.Source("Sounds", own);
    // The first one-shot starts at frame 0 and ends at frame 30; the second starts at frame 15 and
    // ends at frame 45. The checks at frames 15, 30 and 45 therefore find two, one and none.
    s.PlayOneShot(shot);
    s.Play();
    w.Frames(15);
    s.PlayOneShot(shot);

    EXPECT_EQ(w.OneShotsOf(s), 2) << "the second one-shot must not cut the first";
    EXPECT_TRUE(s.clip == own);
    EXPECT_NEAR(s.time(), 15 * kFrame, 1e-9) << "a one-shot must not restart the own clip";

    // This restart comes at frame 15, while both one-shots are sounding.
    s.Play();
    EXPECT_EQ(w.OneShotsOf(s), 2) << "restarting the own clip must not cut one-shots";
    w.Frames(15);
    EXPECT_EQ(w.OneShotsOf(s), 1) << "the first one-shot ends after its 0.5 s";
    w.Frames(15);
    EXPECT_EQ(w.OneShotsOf(s), 0);

    AudioSource& quiet = w.Source("Quiet", own);
    quiet.PlayOneShot(shot);
    EXPECT_FALSE(quiet.isPlaying()) << "one-shots do not count as the source playing";
    EXPECT_EQ(w.OneShotsOf(quiet), 1);
}

TEST_F(AudioSourceTest, IsPlayingFollowsClipLengthAndLoopOnUnscaledTime) {
    // The first two rows sit on either side of the end: 29 frames are still playing and 30 frames,
    // exactly 0.5 s, are not.
    struct Case {
        const char* what;
        bool loop;
        double timeScale;
        int frames;
        bool playing;
    } cases[] = {
        {"just before its end", false, 1, 29, true},      {"at its end", false, 1, 30, false},
        {"game frozen: still ends", false, 0, 30, false}, {"looped: plays on", true, 1, 300, true},
        {"looped while frozen", true, 0, 95, true},
    };
    const AudioClip half = Tone("audio-test-half", 0.5);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A world for each case keeps the time scale and the voices of one row out of the next.
        AudioWorld rig;
        // With a scale of 0 the game's time stands still, yet the clip must end after the same 30
        // frames, so sound runs on unscaled time.
        rig.world.time().timeScale = c.timeScale;
        AudioSource& s = rig.Source("Source", half);
        s.loop = c.loop;
        s.Play();
        rig.Frames(c.frames);
        EXPECT_EQ(s.isPlaying(), c.playing);
        if (c.loop) {
            // The position wraps at each turn: after 95 frames the clip has gone round three times
            // and stands at frame 5, while 300 frames bring it back to 0.
            EXPECT_NEAR(s.time(), (c.frames % 30) * kFrame, 1e-9);  // 30 frames make the 0.5 s clip
        }
    }
}

TEST_F(AudioSourceTest, SwappingTheClipStopsTheOldOne) {
    AudioSource& s = w.Source("Money", Tone("audio-test-second", 1.0));
    s.Play();
    // Only the field is assigned, with no call to Stop. The source reports silence at once, and
    // the old voice leaves the list in the next frame.
    s.clip = AudioClip();
    EXPECT_FALSE(s.isPlaying());
    w.Frames(1);
    EXPECT_TRUE(w.audio->voices().empty());
}

// A small scene source: every load builds an empty scene.
class EmptyScene : public PreparedScene {
  public:
    // Reports the load as complete at the first step, so a single frame is enough to change scene.
    float Step() override { return 1; }
    void Build(World&) override {}
};

TEST_F(AudioSourceTest, SourcesStopWithTheirObjectButSurviveLoadsWhenKept) {
    const AudioClip loopClip = Tone("audio-test-half", 0.5);
    AudioSource& hidden = w.Source("Hidden", loopClip);
    AudioSource& doomed = w.Source("Doomed", loopClip);
    AudioSource& scene = w.Source("SceneSound", loopClip);
    AudioSource& music = w.Source("Music", loopClip, "Music");
    for (AudioSource* s : {&hidden, &doomed, &scene, &music}) {
        // Looping matters here: a voice that does not loop would play on after its source is gone,
        // and the count at the end would no longer be one.
        s->loop = true;
        s->Play();
    }
    DontDestroyOnLoad(music.gameObject());

    hidden.gameObject().SetActive(false);
    EXPECT_FALSE(hidden.isPlaying());
    hidden.gameObject().SetActive(true);
    EXPECT_FALSE(hidden.isPlaying()) << "enabling again does not resume without playOnAwake";

    Destroy(doomed.gameObject());
    w.Frames(10);
    // The load by index needs an entry in the registry, and the source function supplies an empty
    // scene for it, so no files are read.
    w.world.scenes().registry.push_back({1, "Next", ""});
    w.world.scenes().source = [](const SceneEntry&) { return std::make_unique<EmptyScene>(); };
    SceneManager::LoadScene(1);
    w.Frames(1);

    ASSERT_EQ(w.audio->voices().size(), 1u);
    EXPECT_EQ(w.audio->voices()[0].source.Get(), &music);
    // Ten frames before the load and one during it make 11; the music's clock ran straight
    // through.
    EXPECT_NEAR(music.time(), 11 * kFrame, 1e-9) << "the load must not restart the music";
}

// A button's click starts as its press changes scene: the scene goes at the end of that frame, the click
// must still be heard to its end; a looping sound of the old scene must not play on without its source.
TEST_F(AudioSourceTest, NonLoopingSoundsOfAGoneSourcePlayToTheirEnd) {
    // A quarter second is 15 frames, the length of both sounds that should outlive the scene. The
    // hub plays the click only as a one-shot; its own clip never starts.
    const AudioClip click = Tone("audio-test-click", 0.25);
    AudioSource& button = w.Source("Button", click);
    AudioSource& hub = w.Source("Hub", Tone("audio-test-half", 0.5));
    AudioSource& wheel = w.Source("Wheel", Tone("audio-test-half", 0.5));
    button.volume = 0.5f;
    button.Play();
    hub.PlayOneShot(click);
    wheel.loop = true;
    wheel.Play();
    w.world.scenes().registry.push_back({1, "Next", ""});
    w.world.scenes().source = [](const SceneEntry&) { return std::make_unique<EmptyScene>(); };
    SceneManager::LoadScene(1);
    w.Frames(1);

    ASSERT_EQ(w.audio->voices().size(), 2u) << "the click and the one-shot play on, the loop stops";
    for (const AudioVoice& v : w.audio->voices()) {
        // A detached voice no longer has a source to ask, so it must carry all that it needs to
        // finish.
        EXPECT_TRUE(v.detached);
        EXPECT_FALSE(v.loop);
    }
    // The button started first, so its voice is first in the list. Its volume of 0.5 times the
    // group's full gain gives 0.5.
    EXPECT_FLOAT_EQ(w.audio->voices()[0].gain, 0.5f) << "heard at the volume its source had";

    // Gains are worked out during a frame, so the change is checked after the next one.
    AudioMixer::Main().SetFloat("VolumeSFX", -80);
    w.Frames(1);
    EXPECT_FLOAT_EQ(w.audio->voices()[0].gain, 0.0f) << "still follows the effects switch";

    // One frame for the load, one for the mute and these 12 make 14, one short of the clip's 15.
    // The next two pass the end. Being muted does not shorten a voice.
    w.Frames(12);
    EXPECT_EQ(w.audio->voices().size(), 2u);
    w.Frames(2);
    EXPECT_TRUE(w.audio->voices().empty()) << "each ends with its clip, a quarter second in";

    // Switching a source off is not its going: that still silences everything it plays.
    AudioSource& hidden = w.Source("Hidden", click);
    hidden.Play();
    hidden.gameObject().SetActive(false);
    EXPECT_TRUE(w.audio->voices().empty());
}

TEST_F(AudioSourceTest, PlayOnAwakeStartsWhenTheSceneIsBuilt) {
    SceneObject& o = w.world.CreateObject("Music");
    // Between this call and FinishBuilding the object does not wake, so the clip and playOnAwake
    // can be set first. Without it the component would wake before it had a clip to play.
    w.world.BeginBuilding(o);
    auto& s = o.AddComponent<AudioSource>();
    s.clip = Tone("audio-test-half", 0.5);
    s.playOnAwake = true;
    EXPECT_FALSE(s.isPlaying());
    w.world.FinishBuilding(o);
    EXPECT_TRUE(s.isPlaying());
}

// ---- Mixer --------------------------------------------------------------------------------------

TEST(AudioMixerTest, DecibelsToGain) {
    // The gain is ten to the power of decibels over 20, so -20 gives 0.1. The allowed error scales
    // with the expected gain, or the tiny value at -79.9 would pass with almost any result.
    struct Case {
        float decibels;
        float gain;
    } cases[] = {
        {0, 1}, {-6.0206f, 0.5f}, {-20, 0.1f}, {6.0206f, 2}, {-79.9f, 1.0116e-4f},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(AudioMixer::DecibelsToGain(c.decibels), c.gain, c.gain * 1e-4) << c.decibels;
    // From -80 down the gain is exactly zero, not the 0.0001 that the formula gives at -80.
    for (const float silent : {-80.0f, -80.5f, -1000.0f})
        EXPECT_EQ(AudioMixer::DecibelsToGain(silent), 0.0f) << silent;
}

TEST_F(AudioSourceTest, MutingAGroupSilencesOnlyItsVoices) {
    const AudioClip clip = Tone("audio-test-half", 0.5);
    AudioSource& music = w.Source("Music", clip, "Music");
    AudioSource& sfx = w.Source("Sounds", clip, "SFX");
    music.loop = sfx.loop = true;
    sfx.volume = 0.5f;
    music.Play();
    sfx.Play();
    // The scale of the one-shot multiplies the source's volume: 0.5 times 0.5 gives the 0.25
    // expected below.
    sfx.PlayOneShot(clip, 0.5f);
    // The mixer can be const because it is a handle: setting a value changes the shared parameters
    // behind it, which the voices read.
    const AudioMixer mixer = AudioMixer::Main();

    ASSERT_TRUE(mixer.SetFloat("VolumeBG", -80));
    w.Frames(1);
    EXPECT_EQ(w.audio->OwnVoice(music)->gain, 0.0f);
    EXPECT_FLOAT_EQ(w.audio->OwnVoice(sfx)->gain, 0.5f);
    EXPECT_FLOAT_EQ(w.OneShotOf(sfx)->gain, 0.25f);
    EXPECT_TRUE(music.isPlaying()) << "a muted source still plays, so switching back on does not restart it";

    ASSERT_TRUE(mixer.SetFloat("VolumeBG", 0));
    // Values below the floor are held at it, so reading back gives kSilentDecibels and not -200.
    ASSERT_TRUE(mixer.SetFloat("VolumeSFX", -200));
    w.Frames(1);
    EXPECT_FLOAT_EQ(w.audio->OwnVoice(music)->gain, 1.0f);
    EXPECT_EQ(w.audio->OwnVoice(sfx)->gain, 0.0f);
    float held = 0;
    ASSERT_TRUE(mixer.GetFloat("VolumeSFX", held));
    EXPECT_EQ(held, AudioMixer::kSilentDecibels);

    // An unknown parameter is refused with false, while a mixer that refers to nothing throws.
    // Callers must tell a wrong name from a missing reference.
    EXPECT_FALSE(mixer.SetFloat("VolumeMaster", 0));
    EXPECT_FALSE(mixer.GetFloat("VolumeMaster", held));
    EXPECT_THROW(AudioMixer().SetFloat("VolumeBG", 0), MissingReference);
}

TEST(AudioMixerTest, ReadsTheDesignerFile) {
    ScopedAssets assets;
    // Both parameters act on one group. VolumeAll names no level and starts at 0 dB, a factor of
    // 1, so the group's gain follows VolumeFX alone.
    assets.Write("mixer.json", R"({"name": "Desk", "parameters": {
        "VolumeFX": {"group": "Effects", "decibels": -80},
        "VolumeAll": {"group": "Effects", "comment": "starts at 0 dB"}}})");
    const AudioMixer mixer = AudioMixer::Main();
    EXPECT_EQ(mixer.name(), "Desk");
    EXPECT_EQ(mixer.GroupGain("Effects"), 0.0f);
    EXPECT_TRUE(mixer.SetFloat("VolumeFX", -6.0206f));
    EXPECT_NEAR(mixer.GroupGain("Effects"), 0.5f, 1e-4);
    EXPECT_FALSE(mixer.SetFloat("VolumeBG", 0)) << "the built-in parameters are replaced, not added to";
}

TEST(AudioMixerTest, BrokenDesignerFileIsAClearError) {
    struct Case {
        const char* text;
        // The text that the error must contain, so that a designer can find the mistake: the
        // misspelt key, the full path of the bad value, or what is wrong with the file as a whole.
        const char* names;
    } cases[] = {
        {R"({"parameters": {"VolumeBG": {"grop": "Music"}}})", "\"grop\""},
        {R"({"parameters": {"VolumeBG": {"group": "Music", "decibels": "loud"}}})",
         "parameters.VolumeBG.decibels"},
        {R"({"parameters": )", "malformed JSON"},
        {"[1, 2]", "not a JSON object"},
    };
    for (const Case& c : cases) {
        // A new folder for each case also resets the mixer, so Main() reads this text and not one
        // kept from the case before.
        ScopedAssets assets;
        assets.Write("mixer.json", c.text);
        try {
            AudioMixer::Main();
            ADD_FAILURE() << "accepted " << c.text;
        } catch (const AssetError& e) {
            EXPECT_NE(std::string(e.what()).find("mixer.json"), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find(c.names), std::string::npos) << e.what();
        }
    }
}

// ---- Clips --------------------------------------------------------------------------------------

TEST(AudioClipTest, RecipesAreSynthesisedOncePerName) {
    // Warming first must not lead to a second clip: the loads below still have to agree on one.
    AudioClip::Warm("coin");
    const AudioClip coin = AudioClip::Load("coin");
    EXPECT_EQ(coin.name(), "coin");
    EXPECT_GT(coin.length(), 0.1);
    EXPECT_EQ(coin.pcm().sampleRate, AudioClip::kSampleRate);
    EXPECT_TRUE(coin == AudioClip::Load("coin")) << "a second load must share the first synthesis";
    // A clip without content tests as false and has length 0, so code can ask for its length
    // without checking first.
    EXPECT_FALSE(AudioClip());
    EXPECT_EQ(AudioClip().length(), 0);
}

TEST(AudioClipTest, SamplesAreMadeOnlyWhenWantedAndTheLengthIsKnownBefore) {
    // Headless, with no device, sources play and end on time without a single sample being made.
    const AudioClip tone = Tone("audio-test-lazy", 0.25, 2);
    AudioWorld w;
    AudioSource& s = w.Source("S", tone);
    s.Play();
    // Twenty frames go past the 15 that the clip lasts, so it has been started, played and ended
    // without samples.
    w.Frames(20);
    EXPECT_FALSE(tone.rendered()) << "nothing listens headless: nothing is synthesised";
    EXPECT_EQ(tone.length(), 0.25);
    // Asking for pcm() is what makes the samples, so the check that none exist has to come before
    // this line.
    EXPECT_EQ(tone.pcm().Seconds(), tone.length()) << "the length read ahead is what the samples measure";
    EXPECT_TRUE(tone.rendered());
}

TEST(AudioClipTest, WarmedClipsAreMadeOnTheWorkerWhileADeviceListens) {
    // An earlier test may already have made this clip; without forgetting it, rendered() could be
    // true before the worker did anything.
    AudioClip::ForgetAll();  // read afresh, not yet made
    AudioClip::RenderAhead(true);
    AudioClip::Warm("coin");
    // The loop below looks up to 500 times, 10 ms apart, so it gives up after about 5 s and stops
    // as soon as the samples are there.
    const AudioClip coin = AudioClip::Load("coin");
    // A generous bound on a thread's progress, not a speed goal.
    for (int i = 0; i < 500 && !coin.rendered(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    // The switch holds for the whole process, so it is turned off before the next test.
    AudioClip::RenderAhead(false);
    EXPECT_TRUE(coin.rendered());
}

TEST(AudioClipTest, ASecondStartReadsTheClipBackFromTheRenderCache) {
    TempFolder folder;
    RenderCache::Use(folder / "made");
    const json recipe = {{"length", 0.1}, {"voices", {{{"frequency", 440}, {"duration", 0.1}}}}};
    const Pcm made = AudioClip::FromRecipe("audio-test-cached", recipe).pcm();
    // Waits until the cache has finished writing; without it, the lookup below could come too
    // early.
    RenderCache::Settle();
    // The key is worked out from the parsed recipe and the sample rate, the same way the clip does
    // it, or the lookup would miss.
    const uint64_t key = SamplesKey(SoundRecipe::Parse(recipe, "audio-test-cached"), AudioClip::kSampleRate);
    ASSERT_TRUE(RenderCache::Find(key)) << "the samples are kept once made";

    // What the cache holds is what the next start hears: samples planted there are the ones played.
    std::vector<uint8_t> planted(made.samples.size() * 2, 0);
    // Samples are 16 bits wide and stored low byte first, so the bytes 0x34 and 0x12 read back as
    // 0x1234. The buffer has two bytes for each sample, which makes its length acceptable.
    planted[0] = 0x34, planted[1] = 0x12;
    RenderCache::Keep(key, planted);
    RenderCache::Settle();
    EXPECT_EQ(AudioClip::FromRecipe("audio-test-cached", recipe).pcm().samples.front(), 0x1234);

    // An entry of another length is not this clip's: it is made again, and kept right.
    RenderCache::Keep(key, {1, 2, 3, 4});
    RenderCache::Settle();
    // Comparing with the first synthesis shows that neither the planted samples nor the short
    // entry were used.
    EXPECT_EQ(AudioClip::FromRecipe("audio-test-cached", recipe).pcm().samples, made.samples);
    RenderCache::Settle();
    EXPECT_EQ(RenderCache::Find(key)->size(), made.samples.size() * 2);
    RenderCache::Use("");
}

TEST(AudioClipTest, MissingOrBrokenRecipeIsAClearError) {
    struct Case {
        const char* name;
        const char* recipe;  // nullptr: no file at all
        // What the message must say besides the clip's name. In the last row that is the misspelt
        // key, so an unknown key is an error and not silently skipped.
        const char* says;
    } cases[] = {
        {"audio-test-absent", nullptr, "no sound recipe"},
        {"audio-test-garbled", "{\"voices\": [", "malformed JSON"},
        {"audio-test-typo", R"({"voices": [{"frequency": 440, "duraton": 1}]})", "duraton"},
    };
    ScopedAssets assets;
    for (const Case& c : cases) {
        if (c.recipe) assets.Write(std::string("sounds/") + c.name + ".json", c.recipe);
        try {
            AudioClip::Load(c.name);
            ADD_FAILURE() << c.name << " loaded";
        } catch (const AssetError& e) {
            EXPECT_NE(std::string(e.what()).find(c.name), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find(c.says), std::string::npos) << e.what();
        }
    }
}

TEST(AudioClipTest, SceneFieldsNameClipAndMixer) {
    // The context carries the scene file and the object's path, which the error for a bad field
    // has to repeat so the mistake can be found.
    FieldContext ctx{"scenes/test.json", "Game/Sounds", nullptr, nullptr, {}};
    AudioSource s;
    const json good = {{"clip", "jump"}, {"loop", true}, {"volume", 0.25}, {"mixerGroup", "SFX"}};
    JsonFieldReader reader(good, ctx);
    s.Fields(reader);
    EXPECT_EQ(s.clip.name(), "jump");
    // The same Fields method serves both directions: a reader fills the source from JSON, and a
    // writer turns it back into JSON.
    JsonFieldWriter writer;
    s.Fields(writer);
    EXPECT_EQ(writer.out["clip"], "jump");
    s.clip = AudioClip();
    JsonFieldWriter none;
    s.Fields(none);
    // A source without a clip is written as null, not as an empty name.
    EXPECT_TRUE(none.out["clip"].is_null());

    const json missing = {{"clip", "no_such_sound"}};
    JsonFieldReader bad(missing, ctx);
    try {
        s.Fields(bad);
        ADD_FAILURE() << "a missing clip was accepted";
    } catch (const AssetError& e) {
        for (const char* expected : {"scenes/test.json", "Game/Sounds", "\"clip\"", "no_such_sound"})
            EXPECT_NE(std::string(e.what()).find(expected), std::string::npos) << e.what();
    }

    AudioMixer::Reset();
    // Only the name of the one mixer there is can be read; another name throws instead of leaving
    // the field empty.
    for (const auto& [name, ok] : {std::pair{"Main", true}, std::pair{"Other", false}}) {
        AudioMixer mixer;
        JsonFieldReader r(json(name), ctx);
        if (ok) {
            FieldCodec<AudioMixer>::Read(json(name), mixer, r);
            EXPECT_TRUE(mixer);
        } else {
            EXPECT_THROW(FieldCodec<AudioMixer>::Read(json(name), mixer, r), AssetError);
        }
    }
}

// ---- Device -------------------------------------------------------------------------------------

TEST(AudioDeviceTest, NoDeviceMeansSilentButWorking) {
    ScopedEnv driver("SDL_AUDIODRIVER", "no-such-driver");
    // Capturing starts before the world is made, because the device begins to open with its system
    // and may report from its own thread.
    testing::internal::CaptureStderr();
    AudioWorld rig(/*headless=*/false);
    const bool heard = rig.audio->hasDevice();  // waits for the device's opening, and its line
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("no sound device"), std::string::npos) << said;
    // One line break means the message was given once, not again at every sound.
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    EXPECT_FALSE(heard);

    AudioSource& s = rig.Source("Jump", Tone("audio-test-half", 0.5));
    s.Play();
    // Without a device the clip still lasts its 30 frames: playing after 29, ended after one more.
    rig.Frames(29);
    EXPECT_TRUE(s.isPlaying());
    rig.Frames(1);
    EXPECT_FALSE(s.isPlaying());
}

TEST(AudioDeviceTest, RealPlaybackStartsOnTheDummyDevice) {
    ScopedEnv driver("SDL_AUDIODRIVER", "dummy");
    AudioWorld rig(/*headless=*/false);
    if (!rig.audio->hasDevice()) GTEST_SKIP() << "no dummy audio driver in this SDL";

    AudioSource& music = rig.Source("Music", Tone("audio-test-stereo", 0.5, 2), "Music");
    music.loop = true;
    music.Play();
    music.PlayOneShot(Tone("audio-test-half", 0.5));
    // The looping clip and the one-shot each take a channel of their own.
    EXPECT_EQ(rig.audio->channelsSounding(), 2);
    rig.Frames(3);
    music.Stop();
    // Only three frames have passed, so the one-shot has not run out by itself: Stop silences
    // one-shots as well as the source's own clip.
    EXPECT_EQ(rig.audio->channelsSounding(), 0);
}

// The device opens on a thread of its own while the world goes on: a sound played at once waits for it
// and is heard, a second world asking meanwhile gets no device of its own, and whatever starts another
// SDL subsystem can wait until the opening is over.
TEST(AudioDeviceTest, TheDeviceOpensBesideTheWorld) {
    ScopedEnv driver("SDL_AUDIODRIVER", "dummy");
    {
        AudioWorld first(/*headless=*/false);
        AudioWorld second(/*headless=*/false);
        AudioSource& jump = first.Source("Jump", Tone("audio-test-half", 0.5));
        jump.Play();
        // Asking for the device waits for its opening. The sound was played before that, and the
        // channel counted next shows it was not lost.
        if (!first.audio->hasDevice()) GTEST_SKIP() << "no dummy audio driver in this SDL";
        EXPECT_EQ(first.audio->channelsSounding(), 1);
        EXPECT_FALSE(second.audio->hasDevice()) << "one device a process";
    }
    // Mix_QuerySpec returns 0 while no device is open, so this asks SDL itself and not the system
    // under test.
    auto opened = [] {
        int rate = 0, channels = 0;
        Uint16 format = 0;
        return Mix_QuerySpec(&rate, &format, &channels) != 0;
    };
    ASSERT_FALSE(opened()) << "the device closes with its world";
    // The first two worlds have ended with their block, so a new one may open the device again.
    AudioWorld again(/*headless=*/false);
    AudioSystem::WaitForDevice();
    EXPECT_TRUE(opened()) << "the wait returned while the device was still opening";
    EXPECT_TRUE(again.audio->hasDevice());
}

// A device that never opens (a sound server that never answers) holds nothing up for longer than the
// time limit: the window may start, sound plays on silently, and that is said once.
TEST(AudioDeviceTest, ADeviceThatNeverOpensIsGivenUpInTimeAndPlayIsSilent) {
    ScopedEnv driver("SDL_AUDIODRIVER", "dummy");
    // Both switches must be set before a world exists, since the opening starts with the world.
    // The short limit keeps the test quick.
    AudioSystem::SetDeviceSecondsForTests(0.2);
    AudioSystem::StallDeviceForTests(true);
    testing::internal::CaptureStderr();
    {
        AudioWorld first(/*headless=*/false);
        AudioSystem::WaitForDevice();  // what the window does before it starts
        AudioSource& jump = first.Source("Jump", Tone("audio-test-half", 0.5));
        jump.Play();
        EXPECT_FALSE(first.audio->hasDevice());
        // Giving up must not disturb the clock: the clip lasts 30 frames, so it plays at 29 and
        // has ended at 30.
        first.Frames(29);
        EXPECT_TRUE(jump.isPlaying());
        first.Frames(1);
        EXPECT_FALSE(jump.isPlaying()) << "silent play keeps time as a device would";
        AudioWorld second(/*headless=*/false);  // its opening waits behind the stalled one
        EXPECT_FALSE(second.audio->hasDevice());
    }
    const std::string said = testing::internal::GetCapturedStderr();
    // These settings belong to the process; left in place, they would stall the opening in later
    // device tests. They are put back before the checks on the message.
    AudioSystem::StallDeviceForTests(false);
    AudioSystem::SetDeviceSecondsForTests(AudioSystem::kDeviceSeconds);
    EXPECT_NE(said.find("did not open within 0.2 s; playing silently"), std::string::npos) << said;
    // Two worlds went without a device, yet only one line is written.
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
}

TEST(AudioDeviceTest, LongMusicIsStreamedNeverMadeWhole) {
    ScopedEnv driver("SDL_AUDIODRIVER", "dummy");
    AudioWorld rig(/*headless=*/false);
    if (!rig.audio->hasDevice()) GTEST_SKIP() << "no dummy audio driver in this SDL";

    // One second over kStreamedSeconds puts the clip past the length from which music is streamed.
    const AudioClip music = Tone("audio-test-long", AudioClip::kStreamedSeconds + 1, 2);
    ASSERT_TRUE(music.streamed());
    AudioSource& s = rig.Source("Music", music, "Music");
    s.loop = true;
    s.Play();
    EXPECT_EQ(rig.audio->channelsSounding(), 1);
    // A generous bound on the worker finding the level and the device pulling blocks, not a speed goal.
    for (int i = 0; i < 100; ++i) {
        // The frames move the world's time on, while the sleep gives the worker and the device
        // real time to work in, about one second in all.
        rig.Frames(1);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_TRUE(s.isPlaying());
    // Checked after blocks have had time to be pulled: streaming must not leave a full set of
    // samples behind.
    EXPECT_FALSE(music.rendered()) << "the device must stream the music, not hold it whole";
    s.Stop();
    EXPECT_EQ(rig.audio->channelsSounding(), 0);
}

}  // namespace
}  // namespace platform
