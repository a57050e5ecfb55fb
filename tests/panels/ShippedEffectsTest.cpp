// The motion effects where the shipped game scene puts them: Wheel Up comes only from the tenth level in
// level mode, and glows while it can be pressed; the finish card pops in where it stands.
#include <gtest/gtest.h>

#include "panels/GlowAnimation.h"
#include "platform/core/Scenes.h"
#include "platform/core/Systems.h"
#include "platform/core/World.h"
#include "platform/data/AssetFolder.h"
#include "platform/data/FieldIO.h"
#include "platform/data/SceneLoader.h"
#include "platform/persist/DataFolder.h"
#include "platform/persist/PreferenceStore.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "progress/GameManager.h"
#include "progress/Settings.h"
#include "progress/Storage.h"
#include "support/TempFolder.h"

namespace {

using namespace platform;
using progress::GameMode;

// Each test builds the real scene files in a fresh headless world. The temporary folder is
// declared before the world, so it is made first and removed last, after the world that may still
// use it.
class ShippedEffects : public ::testing::Test {
  protected:
    ShippedEffects() {
        DataFolder::Set(data.Path());
        Prefs::Close();
        Systems::InstallAll(world, {.headless = true});
        RegisterSceneFiles(world, AssetFolder::File("scenes"));
        InstallSceneFiles(world);
    }
    // The world is cleared while the data folder still points at the temporary one; only then are
    // the preferences closed and the folder reset for the next test.
    ~ShippedEffects() override {
        world.Clear();
        Prefs::Close();
        DataFolder::Reset();
    }
    void Seconds(double s) {
        // Adding a half rounds to the nearest frame instead of cutting down: 0.1 s gives 6.5,
        // hence 6 frames, and 1 s gives 60.
        for (int i = 0, n = static_cast<int>(s * 60 + 0.5); i < n; ++i) world.RunFrame(1.0 / 60);
    }
    // The play count and the mode are set before the load is asked for, so the scene is built with
    // them already in place. The six frames afterwards let the load happen and the panels settle.
    void OpenGame(int playCount, GameMode mode) {
        Prefs::SetInt(progress::Storage::Level, playCount);
        progress::Settings::SetGameType(mode);
        SceneManager::LoadScene("2_Game");
        Seconds(0.1);
    }
    SceneObject& At(const char* path) {
        SceneObject* o = world.FindByPath(path);
        EXPECT_NE(o, nullptr) << path;
        return *o;
    }

    tests::TempFolder data;
    World world;
};

TEST_F(ShippedEffects, WheelUpComesFromTheTenthLevelInLevelMode) {
    struct Case {
        int playCount;
        GameMode mode;
        bool shown;
    };
    // The pair 9 and 10 pins the exact threshold, and 40 in endless mode shows that a high count
    // alone is not enough. Every case loads the scene again, so the object is looked up anew
    // inside the loop.
    for (const Case c : {Case{0, GameMode::Level, false}, Case{9, GameMode::Level, false},
                         Case{10, GameMode::Level, true}, Case{40, GameMode::Endless, false}}) {
        SCOPED_TRACE(testing::Message() << "play count " << c.playCount);
        OpenGame(c.playCount, c.mode);
        EXPECT_EQ(At("Interface/WheelUp").activeInHierarchy(), c.shown);
    }
}

TEST_F(ShippedEffects, WheelUpGlowsWhileItCanBePressed) {
    OpenGame(10, GameMode::Level);
    // These references stay good through all the steps because the scene is loaded only once,
    // before the loop.
    auto& glow = *At("Interface/WheelUp/Glow").GetComponent<panels::GlowAnimation>();
    const Image& light = *At("Interface/WheelUp/Glow").GetComponent<Image>();
    progress::GameManager& record = *progress::GameManager::Instance;
    struct Step {
        bool affordable;
        bool glowing;
    };
    // Going off, on and off again checks that the glow also stops, not just that it starts.
    for (const Step s : {Step{false, false}, Step{true, true}, Step{false, false}}) {
        SCOPED_TRACE(s.affordable ? "cash reaches the price" : "cash below the price");
        // Puts the cash exactly at the price, which grows with the multiplier: a multiplier of 2
        // asks for 2500. Having just enough must count as enough.
        record.Cash = s.affordable ? record.Multiplier * 1250 : 0;
        Seconds(1);
        JsonFieldWriter fields;
        glow.Fields(fields);
        EXPECT_EQ(fields.out["Glow"], s.glowing);
        if (s.glowing) {
            EXPECT_GT(light.color.a, 0.4f) << "the light shows";
        } else {
            EXPECT_EQ(light.color.a, 0) << "and goes";
        }
    }
}

TEST_F(ShippedEffects, TheFinishCardPopsInWhereItStands) {
    OpenGame(10, GameMode::Level);
    SceneObject& screen = At("Interface/NextLevel");
    // Measures the layout anew at each call, so the value kept early can be compared with a later
    // one.
    const auto middle = [&] {
        const Rect r = Canvas::LayoutOf(At("Interface/NextLevel/Card"))->Bounds();
        return Vector2{r.x + r.width / 2, r.y + r.height / 2};
    };
    screen.SetActive(true);
    // Six frames catch the pop partway, where the scale must lie between 0.1 and 0.8.
    Seconds(0.1);
    const float growing = screen.transform.localScale.x;
    const Vector2 early = middle();
    Seconds(1);
    EXPECT_GT(growing, 0.1f);
    EXPECT_LT(growing, 0.8f) << "still growing";
    EXPECT_FLOAT_EQ(screen.transform.localScale.x, 1);
    // Growing about another point would shift the middle: at half scale, a card 200 units from
    // that point would appear 100 units off.
    EXPECT_NEAR(early.x, middle().x, 1);
    EXPECT_NEAR(early.y, middle().y, 1) << "the card grows from its own middle, not the screen's";
}

}  // namespace
