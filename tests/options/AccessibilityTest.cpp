// The player's settings in the shipped scenes: each switch flips its own stored key and says so on its
// label, and each setting changes what the game shows: no pulse and no shake with reduced motion, the safe
// colour on every hazard, larger labels.
#include <gtest/gtest.h>

#include <string>

#include "options/Accessibility.h"
#include "platform/core/Systems.h"
#include "platform/core/World.h"
#include "platform/data/AssetFolder.h"
#include "platform/data/SceneLoader.h"
#include "platform/persist/DataFolder.h"
#include "platform/persist/PreferenceStore.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "run/CameraFollow.h"
#include "run/DeadTrigger.h"
#include "support/CaseName.h"
#include "support/TempFolder.h"

namespace {

using options::Accessibility;
using options::AccessibilityOption;
using platform::Prefs;

// Runs the shipped scenes against a preference store in a temporary folder, so a test starts with
// no stored settings and leaves the player's own untouched.
class AccessibilityTest : public ::testing::Test {
  protected:
    // The store is opened before the systems and scenes are set up, so that whatever they read
    // from it comes from the temporary folder.
    AccessibilityTest() {
        platform::DataFolder::Set(data.Path());
        Prefs::Open(data.Path());
        platform::Systems::InstallAll(world, platform::SystemOptions{true});
        platform::RegisterSceneFiles(world, platform::AssetFolder::File("scenes"));
        platform::InstallSceneFiles(world);
    }
    // The settings and the text size factor are reached through static calls and would carry over
    // into the next test in the same process. Scene objects go first, then the options are
    // switched off while the store is still open, and only then is it closed.
    ~AccessibilityTest() override {
        world.Clear();
        for (auto o : {AccessibilityOption::LargeText, AccessibilityOption::ColourSafe,
                       AccessibilityOption::ReducedMotion})
            Accessibility::Set(o, false);
        Prefs::Close();
        platform::Text::SetSizeFactor(1);
    }
    // The tests look at scene objects straight after this returns, so it runs frames after asking
    // for the load. A larger count lets the scene play on: 600 frames are ten seconds.
    void Open(const char* scene, int frames = 2) {
        platform::SceneManager::LoadScene(scene);
        for (int i = 0; i < frames; ++i) world.RunFrame(1.0 / 60);
    }
    platform::SceneObject& At(const std::string& path) {
        platform::SceneObject* o = world.FindByPath(path);
        EXPECT_TRUE(o) << path;
        return *o;
    }
    std::string Label(const std::string& path) {
        return At(path + "/Label").GetComponent<platform::Text>()->text;
    }

    // Members are destroyed in reverse order, so the world goes before the folder its data lives
    // in.
    platform::tests::TempFolder data;
    platform::World world;
};

struct SwitchCase {
    const char* scene;
    const char* path;  // the switch, whose label is its child "Label"
    const char* key;
    // The label's text without its state; the test appends ": OFF" or ": ON" to it.
    const char* offLabel;
};

class AccessibilitySwitches : public AccessibilityTest, public ::testing::WithParamInterface<SwitchCase> {};

// Clicks each switch twice, so that both directions are covered and the stored value ends where it
// began.
TEST_P(AccessibilitySwitches, FlipTheirOwnKeyAndSaySo) {
    const SwitchCase& c = GetParam();
    Open(c.scene);
    EXPECT_EQ(Label(c.path), std::string(c.offLabel) + ": OFF");
    At(c.path).GetComponent<platform::Button>()->Click();
    // The fallback is the opposite of the expected value, here and in the second check. A key that
    // was never written thus fails the test instead of passing by default.
    EXPECT_EQ(Prefs::GetInt(c.key, 0), 1);
    EXPECT_EQ(Label(c.path), std::string(c.offLabel) + ": ON");
    At(c.path).GetComponent<platform::Button>()->Click();
    EXPECT_EQ(Prefs::GetInt(c.key, 1), 0);
}

// The same three keys appear in both scenes, on the pause panel and on the mode screen, since each
// scene has its own copy of the switches.
INSTANTIATE_TEST_SUITE_P(
    Shipped, AccessibilitySwitches,
    ::testing::Values(SwitchCase{"2_Game", "Interface/Pause/Panel/Card/Settings/Motion",
                                 "mumbo.reducedMotion", "Reduced motion"},
                      SwitchCase{"2_Game", "Interface/Pause/Panel/Card/Settings/Colours", "mumbo.colourSafe",
                                 "Colour-safe hazards"},
                      SwitchCase{"2_Game", "Interface/Pause/Panel/Card/Settings/Text", "mumbo.largeText",
                                 "Larger text"},
                      SwitchCase{"3_ModeSelect", "Canvas/SettingsPanel/Card/Settings/Motion",
                                 "mumbo.reducedMotion", "Reduced motion"},
                      SwitchCase{"3_ModeSelect", "Canvas/SettingsPanel/Card/Settings/Colours",
                                 "mumbo.colourSafe", "Colour-safe hazards"},
                      SwitchCase{"3_ModeSelect", "Canvas/SettingsPanel/Card/Settings/Text", "mumbo.largeText",
                                 "Larger text"}),
    [](const auto& info) {
        // Drops the two-character scene prefix and the "mumbo." prefix, so the first case becomes
        // "Game_reducedMotion". Scene and key are both needed, as test names must be unique and
        // each scene occurs three times.
        return std::string(info.param.scene).substr(2) + "_" +
               std::string(info.param.key).substr(std::string("mumbo.").size());
    });

TEST_F(AccessibilityTest, ReducedMotionStillsThePulsesAndTheShake) {
    Accessibility::Set(AccessibilityOption::ReducedMotion, true);
    // The option is set before the scene opens, so this covers objects that start up with it on.
    // Twenty frames, a third of a second, give a pulse time to move the scale away from 1.
    Open("2_Game", 20);
    EXPECT_EQ(At("Interface/Buttom/Start").transform.localScale.x, 1) << "the prompt does not pulse";
    platform::SceneObject& camera = At("Main Camera");
    // Kept as a copy, because the camera's own position may change in the frames that follow.
    const platform::Vector3 before = camera.transform.position();
    camera.GetComponent<run::CameraFollow>()->Shake();
    // Two frames pass before the check, so that a shake would have had a chance to move the
    // camera.
    world.RunFrame(1.0 / 60);
    world.RunFrame(1.0 / 60);
    EXPECT_EQ(camera.transform.position().x, before.x) << "no shake";
}

TEST_F(AccessibilityTest, TheSafePaletteColoursEveryHazard) {
    Accessibility::Set(AccessibilityOption::ColourSafe, true);
    Prefs::SetInt("GameType", 1);  // endless: the rows fire from the start
    Open("2_Game", 600);
    int hazards = 0;
    for (platform::SceneObject* o : world.AllObjectsInHierarchyOrder()) {
        // Hazards are recognised by their DeadTrigger component, whatever their name or place in
        // the scene.
        if (!o->GetComponent<run::DeadTrigger>()) continue;
        ++hazards;
        const platform::Color c = o->GetComponent<platform::SpriteRenderer>()->color;
        EXPECT_EQ(c.b, Accessibility::kSafeHazard.b);
        EXPECT_EQ(c.r, Accessibility::kSafeHazard.r);
    }
    // Without this the test would pass on an empty shaft, with no colour checked at all.
    EXPECT_GT(hazards, 0);
}

// Switched mid-run, on the pause panel, the settings reach what is already in the shaft on the next
// frame, and switched back they give it back.
TEST_F(AccessibilityTest, SettingsSwitchedMidRunReachTheHazardsAlreadyInTheShaft) {
    Prefs::SetInt("GameType", 1);  // endless: the rows fire from the start
    Open("2_Game", 600);
    std::vector<platform::Ref<platform::SceneObject>> hazards;  // some may go as the frames run
    // Inactive hazards are left out, since the checks below are about what is already in play.
    for (platform::SceneObject* o : world.AllObjectsInHierarchyOrder())
        if (o->GetComponent<run::DeadTrigger>() && o->activeInHierarchy()) hazards.emplace_back(o);
    ASSERT_FALSE(hazards.empty());
    auto colour = [](auto& o) { return o->template GetComponent<platform::SpriteRenderer>()->color; };
    auto safe = [](platform::Color c) {
        const platform::Color s = Accessibility::kSafeHazard;
        return c.r == s.r && c.g == s.g && c.b == s.b;
    };
    // Tweens are looked up by the address of the transform they drive, so the query must pass that
    // same pointer.
    auto pulsing = [](auto& o) { return platform::tween::IsTweening(&o->transform); };
    // own[i] is the colour of hazards[i] before the switch. The two lists must stay in step, which
    // is why hazards that vanish are skipped later and not erased.
    std::vector<platform::Color> own;
    for (auto& o : hazards) {
        own.push_back(colour(o));
        // These two checks make the later ones meaningful: each hazard has to start in its own
        // colour and pulsing, or the switch would prove nothing.
        EXPECT_FALSE(safe(own.back()));
        EXPECT_TRUE(pulsing(o));
    }
    platform::SceneObject& prompt = At("Interface/Buttom/Start");
    Accessibility::Set(AccessibilityOption::ColourSafe, true);
    Accessibility::Set(AccessibilityOption::ReducedMotion, true);
    // A single frame must be enough for both settings to reach objects that already exist.
    world.RunFrame(1.0 / 60);
    for (auto& o : hazards) {
        if (!o) continue;
        EXPECT_TRUE(safe(colour(o)));
        EXPECT_TRUE(safe(o->template GetComponent<run::DeadTrigger>()->startColor))
            << "the ball dies in the colour it met";
        EXPECT_FALSE(pulsing(o));
    }
    EXPECT_EQ(prompt.transform.localScale.x, 1) << "the prompt stands still at its own size";
    Accessibility::Set(AccessibilityOption::ColourSafe, false);
    Accessibility::Set(AccessibilityOption::ReducedMotion, false);
    world.RunFrame(1.0 / 60);
    for (size_t i = 0; i < hazards.size(); ++i) {
        // The reference is empty once its hazard has been destroyed, so it has to be tested before
        // use.
        if (!hazards[i]) continue;
        // The restored colour is compared with the one recorded for this hazard, not with a shared
        // default.
        EXPECT_EQ(colour(hazards[i]).r, own[i].r);
        EXPECT_EQ(colour(hazards[i]).g, own[i].g);
        EXPECT_TRUE(pulsing(hazards[i]));
    }
    EXPECT_TRUE(platform::tween::IsTweening(&prompt.transform));
}

// The label stands alone, without a scene. No frame runs between the switch and the check, so the
// new size must apply at once.
TEST_F(AccessibilityTest, LargerTextMakesLabelsLargerWithinTheirBoxes) {
    platform::Text& label = world.CreateObject("Label").AddComponent<platform::Text>();
    label.fontSize = 30;
    EXPECT_EQ(label.StyleAt(1, 300).pixelSize, 30);
    Accessibility::Set(AccessibilityOption::LargeText, true);
    // The setting enlarges by a fifth: 30 · 1.2 = 36. The label's own fontSize stays 30, so
    // switching back gives exactly 30 again and repeated switching does not add up.
    EXPECT_EQ(label.StyleAt(1, 300).pixelSize, 36);
    Accessibility::Set(AccessibilityOption::LargeText, false);
    EXPECT_EQ(label.StyleAt(1, 300).pixelSize, 30);
}

}  // namespace
