// The game's sound as the shipped templates set it up: the music that outlives scene loads, the two
// switches, the hub's running and one-shot sounds, and the clips themselves.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "platform/audio/Audio.h"
#include "platform/audio/AudioMixer.h"
#include "platform/audio/AudioSource.h"
#include "platform/base/Random.h"
#include "platform/core/Systems.h"
#include "platform/core/World.h"
#include "platform/data/AssetFolder.h"
#include "platform/data/SceneLoader.h"
#include "platform/data/Template.h"
#include "platform/persist/PreferenceStore.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "progress/Settings.h"
#include "sound/BackMusic.h"
#include "sound/SoundManager.h"
#include "support/TempFolder.h"

namespace {

using platform::AudioClip;
using platform::AudioMixer;
using platform::AudioSource;
using platform::AudioVoice;
using platform::Prefs;
using sound::BackMusic;
using sound::SoundManager;

// Each test builds its own world, places a template in it by name, drives it through method calls,
// button clicks and whole frames, and then reads the outcome from mixer parameters, stored
// preferences, label texts or the audio system's list of voices. The mixer and the preferences are
// static and outlive a world, so the fixture resets them around each test. Playback positions are
// checked against a count of fixed frames, never against real time. The last test leaves playback
// aside and measures the samples of the clips themselves.
constexpr double kFrame = 1.0 / 60;

class SoundTest : public ::testing::Test {
  protected:
    // The systems go in first, because the audio system is then looked up among them. The pointer
    // is kept for the whole test and used without a null check.
    SoundTest() {
        platform::Systems::InstallAll(world, platform::SystemOptions{true});
        audio = world.FindSystem<platform::AudioSystem>();
    }
    // Runs after the constructor and clears what an earlier test may have left behind; TearDown
    // does the same so that nothing leaks into the next one.
    void SetUp() override {
        Prefs::Close();
        AudioMixer::Reset();
    }
    void TearDown() override {
        Prefs::Close();
        AudioMixer::Reset();
    }

    // Moves the world on by n sixtieths of a second, so 20 frames make a playing source about
    // 0.333 s older.
    void Frames(int n) {
        for (int i = 0; i < n; ++i) world.RunFrame(kFrame);
    }
    // The world is not passed in, yet the tests count on the copy landing in this fixture's world,
    // where FindByPath then looks for its children.
    platform::SceneObject& Place(const char* name) {
        return platform::Instantiate(platform::Template::Load(name));
    }
    // Every call places another hub, so a test calls this once and keeps the reference. The
    // component is dereferenced unchecked: the template must carry it on its root.
    SoundManager& Hub() { return *Place("SoundHub").GetComponent<SoundManager>(); }
    static float Parameter(const char* name) {
        // Starts at 1 so that a failed read cannot pass for the 0 that a switched-on parameter
        // must show.
        float db = 1;
        EXPECT_TRUE(AudioMixer::Main().GetFloat(name, db)) << name;
        return db;
    }
    // Keeps the order of the voice list, which lets a test index the shots by when they started.
    // The pointers lead into that list, so read them before running frames or starting more
    // sounds.
    std::vector<const AudioVoice*> OneShotsOn(const AudioSource& s) const {
        std::vector<const AudioVoice*> out;
        for (const AudioVoice& v : audio->voices())
            if (v.oneShot && v.source.Get() == &s) out.push_back(&v);
        return out;
    }

    platform::World world;
    platform::AudioSystem* audio = nullptr;
};

// ---- Switches ------------------------------------------------------------------------------------

struct Switch {
    // Also the prefix for finding the label, which sits at this path plus "/Label".
    const char* button;
    // Reads 0 decibels when on and kSilentDecibels when off.
    const char* parameter;
    // The stored number says whether the sound is off: 1 for off, 0 for on.
    const char* key;
    const char* on;
    const char* off;
};
const Switch kSwitches[] = {
    {"SoundSwitches/Music", "VolumeBG", "music", "Music ON", "Music OFF"},
    {"SoundSwitches/SFX", "VolumeSFX", "sfx", "SFX ON", "SFX OFF"},
};

TEST_F(SoundTest, OneFlipFromAFreshInstallTurnsTheSwitchOffAndASecondBringsItBack) {
    for (const Switch& s : kSwitches) {
        SCOPED_TRACE(s.button);
        Prefs::Close();
        AudioMixer::Main().SetFloat(s.parameter, -30);  // creation must apply the stored state
        platform::SceneObject& copy = Place("SoundSwitches");
        platform::SceneObject& button = *world.FindByPath(s.button);
        const platform::Text& label =
            *world.FindByPath(std::string(s.button) + "/Label")->GetComponent<platform::Text>();
        // The std::string makes this a comparison of text; two plain char pointers would be
        // compared by address.
        const char* other = s.parameter == std::string("VolumeBG") ? "VolumeSFX" : "VolumeBG";
        EXPECT_EQ(label.text, s.on);
        EXPECT_EQ(Parameter(s.parameter), 0);

        button.GetComponent<platform::Button>()->Click();
        EXPECT_EQ(label.text, s.off);
        EXPECT_EQ(Parameter(s.parameter), AudioMixer::kSilentDecibels);
        // The fallback of -1 is neither state, so a key that was never written fails here.
        EXPECT_EQ(Prefs::GetInt(s.key, -1), 1);
        EXPECT_EQ(Parameter(other), 0) << "one switch must leave the other's parameter alone";

        button.GetComponent<platform::Button>()->Click();
        EXPECT_EQ(label.text, s.on);
        EXPECT_EQ(Parameter(s.parameter), 0);
        EXPECT_EQ(Prefs::GetInt(s.key, -1), 0);
        // No frame runs in this test, so the copy must go at once; otherwise the next pass could
        // find the old buttons under the same paths.
        platform::DestroyImmediate(copy);
    }
}

TEST_F(SoundTest, ASwitchCreatedLaterShowsAndAppliesWhatIsStored) {
    // Stored before the template is placed, since creation is what reads them. The two values
    // differ, so a switch reading the other's key would show.
    Prefs::SetInt("music", 1);
    Prefs::SetInt("sfx", 0);
    Place("SoundSwitches");
    EXPECT_EQ(world.FindByPath("SoundSwitches/Music/Label")->GetComponent<platform::Text>()->text,
              "Music OFF");
    EXPECT_EQ(world.FindByPath("SoundSwitches/SFX/Label")->GetComponent<platform::Text>()->text, "SFX ON");
    EXPECT_EQ(Parameter("VolumeBG"), AudioMixer::kSilentDecibels);
    EXPECT_EQ(Parameter("VolumeSFX"), 0);
}

// ---- Background music ----------------------------------------------------------------------------

TEST_F(SoundTest, TheFirstMusicPlaysOnThroughSceneLoadsAndLaterCopiesRemoveThemselves) {
    // Each scene holds a Music copy and an empty object bearing the scene's own name, which later
    // proves that the load took place.
    platform::tests::TempFolder scenes;
    for (const char* name : {"first", "second"})
        std::ofstream(scenes / (std::string(name) + ".json"))
            << R"({"objects": [{"template": "Music"}, {"name": ")" << name << R"("}]})";
    // The streams above are temporaries, closed at the end of their statement, so both files are
    // complete by now.
    platform::RegisterSceneFiles(world, scenes.Path());
    platform::InstallSceneFiles(world);

    platform::SceneManager::LoadScene("first");
    Frames(31);
    // A Ref can be tested after its object is gone, which is how the loop below detects a lost
    // music object.
    const platform::Ref<BackMusic> playing = BackMusic::Instance;
    ASSERT_TRUE(playing);
    const AudioSource& source = *playing->gameObject().GetComponent<AudioSource>();
    ASSERT_TRUE(source.isPlaying());
    const double before = source.time();
    EXPECT_GT(before, 0);

    // Going back to "first" also covers reloading a scene that has been loaded before.
    for (const char* next : {"second", "first"}) {
        SCOPED_TRACE(next);
        platform::SceneManager::LoadScene(next);
        Frames(3);
        ASSERT_NE(world.FindByPath(next), nullptr) << "the scene did not load";
        EXPECT_TRUE(playing) << "the first music object must survive the load";
        EXPECT_TRUE(BackMusic::Instance == playing);
        EXPECT_EQ(world.FindObjectsOfType<BackMusic>().size(), 1u) << "the new copy must remove itself";
        EXPECT_TRUE(source.isPlaying());
        // A restarted tune could have reached at most 3/60 = 0.05 s, while the earlier position
        // was taken after 31 frames.
        EXPECT_GT(source.time(), before) << "the music must not restart";
        int voices = 0;
        // Counts by clip rather than by source, so the same tune on another object is caught too.
        for (const AudioVoice& v : audio->voices()) voices += v.clip == source.clip;
        EXPECT_EQ(voices, 1) << "no second copy of the tune may sound";
    }
}

// ---- Running sounds ------------------------------------------------------------------------------

struct Running {
    // Member pointers let one test body run both sounds; each is applied to the hub with .* below.
    const char* name;
    void (SoundManager::*play)();
    void (SoundManager::*stop)();
    platform::Ref<AudioSource> SoundManager::*source;
    AudioClip SoundManager::*clip;
};

TEST_F(SoundTest, ARunningSoundKeepsGoingUntilStoppedAndThenStartsAgainFromItsBeginning) {
    SoundManager& hub = Hub();
    for (const Running& r : {Running{"wheel", &SoundManager::PlayWheelSound, &SoundManager::StopWheelSound,
                                     &SoundManager::wheelSource, &SoundManager::WheelSpin},
                             Running{"money", &SoundManager::PlayMoneySound, &SoundManager::StopMoneySound,
                                     &SoundManager::moneySource, &SoundManager::MoneyCounter}}) {
        SCOPED_TRACE(r.name);
        const AudioSource& source = *(hub.*r.source);
        (hub.*r.play)();
        Frames(20);
        (hub.*r.play)();
        EXPECT_TRUE(source.clip == hub.*r.clip);
        // Twenty frames give 20/60 = 0.333 s; a restart would read 0. The tolerance absorbs the
        // rounding of repeated additions.
        EXPECT_NEAR(source.time(), 20 * kFrame, 1e-9) << "a second play call must not restart it";

        (hub.*r.stop)();
        EXPECT_FALSE(source.isPlaying());
        // Stopping also takes the clip off the source, so the next play has to assign it again.
        EXPECT_FALSE(source.clip.valid());
        Frames(5);

        (hub.*r.play)();
        EXPECT_TRUE(source.isPlaying());
        EXPECT_TRUE(source.clip == hub.*r.clip);
        // Exactly 0, because no frame runs between the play call and this check.
        EXPECT_EQ(source.time(), 0);
        (hub.*r.stop)();
    }
}

// ---- One-shots -----------------------------------------------------------------------------------

TEST_F(SoundTest, WithOneJumpClipEveryJumpPlaysIt) {
    SoundManager& hub = Hub();
    // The braces copy the last clip before the old list is replaced, so taking it from that same
    // list is fine.
    hub.Jump = {hub.Jump.back()};
    // No frame runs in between, so no shot can finish and all twelve are still listed.
    for (int i = 0; i < 12; ++i) hub.JumpSound();
    const auto shots = OneShotsOn(*hub.soundSource);
    ASSERT_EQ(shots.size(), 12u);
    for (const AudioVoice* v : shots) EXPECT_TRUE(v->clip == hub.Jump.front());
}

TEST_F(SoundTest, WithThreeJumpClipsEachJumpDrawsOneOfThemEvenly) {
    SoundManager& hub = Hub();
    ASSERT_EQ(hub.Jump.size(), 3u);
    // A fixed seed makes the draws the same on every run. An even share is 600 / 3 = 200, and the
    // bounds below allow 50 either way, over four standard deviations.
    platform::Random::Seed(20240611);
    std::map<std::string, int> played;
    for (int i = 0; i < 600; ++i) {
        hub.JumpSound();
        // The newest voice is taken to be the last in the list. Counting goes by name, so the
        // three clips need distinct names.
        played[audio->voices().back().clip.name()]++;
    }
    ASSERT_EQ(played.size(), 3u);
    for (const AudioClip& clip : hub.Jump) {
        EXPECT_GT(played[clip.name()], 150) << clip.name();
        EXPECT_LT(played[clip.name()], 250) << clip.name();
    }
}

TEST_F(SoundTest, AOneShotPlayedWhileAnotherSoundsDoesNotCutIt) {
    SoundManager& hub = Hub();
    hub.PlayRewardSound();
    Frames(10);
    hub.PlayJackpotSound();
    hub.PlayGemSound();

    const auto shots = OneShotsOn(*hub.soundSource);
    // The reward clip must last longer than the ten frames already run, or its voice would be
    // missing here.
    ASSERT_EQ(shots.size(), 3u);
    EXPECT_TRUE(shots[0]->clip == hub.SmallReward);
    EXPECT_NEAR(shots[0]->position, 10 * kFrame, 1e-9) << "the first one-shot must play on where it was";
    EXPECT_TRUE(shots[1]->clip == hub.BigReward);
    EXPECT_TRUE(shots[2]->clip == hub.Gem);
    EXPECT_FALSE(hub.soundSource->clip.valid()) << "one-shots leave the source's own clip alone";
}

// ---- The clips -----------------------------------------------------------------------------------

// A clip must never reach full scale, a one-shot must start and end near silence (no click on either
// side), and a loop must join its end to its start no more steeply than the sound moves anyway.
void ExpectClean(const AudioClip& clip, bool loop) {
    SCOPED_TRACE(clip.name());
    // A failed ASSERT leaves only this function, so the caller goes on to check the remaining
    // clips.
    ASSERT_TRUE(clip.valid());
    const platform::Pcm& pcm = clip.pcm();
    ASSERT_GT(pcm.Frames(), 1u);
    const size_t ch = static_cast<size_t>(pcm.channels);
    int peak = 0;
    std::vector<int> steps;
    for (size_t i = 0; i < pcm.samples.size(); ++i) {
        peak = std::max(peak, std::abs(static_cast<int>(pcm.samples[i])));
        // Samples are interleaved, so the previous one of the same channel lies ch places back: in
        // stereo, sample 5 is compared with sample 3.
        if (i >= ch) steps.push_back(std::abs(pcm.samples[i] - pcm.samples[i - ch]));
    }
    EXPECT_LE(peak, 0.9 * 32767) << "too close to clipping";
    EXPECT_GE(peak, 0.3 * 32767) << "too quiet to be heard over the music";
    // Puts the 99th percentile in its place without a full sort: of 1000 steps, index 990. The
    // largest step would let a single jump excuse a bad seam. The list is never empty, as the clip
    // has at least two frames.
    std::nth_element(steps.begin(), steps.begin() + static_cast<long>(steps.size() * 99 / 100), steps.end());
    const int usualStep = steps[steps.size() * 99 / 100];
    for (size_t c = 0; c < ch; ++c) {
        // The last frame starts ch samples before the end; with 1000 stereo samples, its channels
        // are at 998 and 999.
        const int first = pcm.samples[c], last = pcm.samples[pcm.samples.size() - ch + c];
        if (loop) {
            EXPECT_LE(std::abs(first - last), usualStep) << "seam, channel " << c;
        } else {
            // 330 is about one percent of full scale.
            EXPECT_LE(std::abs(first), 330) << "start, channel " << c;
            EXPECT_LE(std::abs(last), 330) << "end, channel " << c;
        }
    }
}

TEST_F(SoundTest, EveryClipTheTemplatesNameIsCleanAndTheLoopsAreSeamless) {
    SoundManager& hub = Hub();
    for (const AudioClip* clip :
         {&hub.GameOver, &hub.Coin, &hub.SmallReward, &hub.BigReward, &hub.Bankruptcy, &hub.Gem, &hub.Revive})
        ExpectClean(*clip, false);
    for (const AudioClip& clip : hub.Jump) ExpectClean(clip, false);
    for (const auto& source : {hub.jumpSFX, hub.gameOverSFX, hub.victorySFX, hub.powerupSFX, hub.buttonSFX})
        ExpectClean(source->clip, false);
    // These two are held until stopped, so they are judged by their seam rather than by silent
    // ends.
    ExpectClean(hub.WheelSpin, true);
    ExpectClean(hub.MoneyCounter, true);

    const AudioSource& music = *Place("Music").GetComponent<AudioSource>();
    EXPECT_TRUE(music.loop);
    ExpectClean(music.clip, true);
    EXPECT_GE(music.clip.length(), 30);
    EXPECT_LE(music.clip.length(), 60);
}

}  // namespace
