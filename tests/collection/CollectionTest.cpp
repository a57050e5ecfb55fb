// The ball collection screens: the unlock operations of the in-run interface on the game-scene stage, the
// collection tiles and the menu picture on small objects built in code.
#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <string>
#include <vector>

#include "ads/AdManager.h"
#include "collection/ChosenMark.h"
#include "collection/SettingsMainBall.h"
#include "collection/UnlockBall.h"
#include "platform/services/RewardedVideo.h"
#include "run/RunStage.h"

namespace {

using namespace run_stage;
using collection::UnlockBallsData;
using run::PointCalculation;

/// Stores a record with every slot open but `closed`.
void StoreAllOpenBut(std::initializer_list<int> closed) {
    // A fresh record has each slot closed, so all of them are opened first and the loop then
    // closes only the listed ones. An empty list therefore leaves nothing to open.
    UnlockBallsData r;
    std::fill(r.openedVideo.begin(), r.openedVideo.end(), true);
    for (int slot : closed) r.openedVideo[static_cast<size_t>(slot)] = false;
    Prefs::SetString(UnlockBallsData::kKey, r.ToJson());
    // Forgets the record held in memory, so the next Instance() reads the text just stored and not
    // what an earlier step left there.
    UnlockBallsData::ResetInstance();
}

// Parses the stored text instead of asking Instance(), which lets a test tell what was written
// from what changed only in memory. Text that does not parse fails the calling test.
UnlockBallsData Stored() {
    UnlockBallsData r;
    EXPECT_TRUE(UnlockBallsData::FromJson(Prefs::GetString(UnlockBallsData::kKey), r));
    return r;
}

// ---- The unlock screens in the game scene ---------------------------------------------------------------

TEST(UnlockScreens, EveryWayOutClicksThenLoadsItsSceneAndKeepsThePoints) {
    struct Case {
        const char* name;
        void (run::GuiHandler::*press)();
        int scene;
    };
    // Each way out gets a stage of its own, so a scene or a click left by one press can't pass for
    // the next one's.
    for (const Case c :
         {Case{"LoadShop", &run::GuiHandler::LoadShop, 2},
          Case{"LoadSelectLevel", &run::GuiHandler::LoadSelectLevel, 1},
          Case{"OKAY", &run::GuiHandler::OKAY, 0}, Case{"EquipLastOpen", &run::GuiHandler::EquipLastOpen, 0},
          Case{"OpenThreeRandomBalls", &run::GuiHandler::OpenThreeRandomBalls, 0}}) {
        SCOPED_TRACE(c.name);
        RunStage s;
        s.Frames(1);
        // Any total other than zero would do: it makes a reset of the points visible.
        PointCalculation::TotalPoints = 40;
        (s.gui->*c.press)();
        EXPECT_TRUE(s.click->isPlaying());
        // The click is checked straight after the press, but the scene only after one more frame
        // has run.
        s.Frames(1);
        EXPECT_EQ(s.SceneLoaded(), c.scene);
        EXPECT_FLOAT_EQ(PointCalculation::TotalPoints, 40) << "only a restart after a death zeroes them";
    }
}

TEST(UnlockScreens, OpeningANewBallShowsThePopupAndStaysInTheGame) {
    RunStage s;
    // Slots 17 and 30 are both in the range that random openings draw from, so either may come and
    // the test accepts both.
    StoreAllOpenBut({17, 30});
    s.gui->ShowOpenNewBall();
    const int opened = s.gui->_lastOpen;
    EXPECT_TRUE(opened == 17 || opened == 30) << opened;
    EXPECT_TRUE(s.newBall->activeSelf());
    EXPECT_TRUE(Stored().openedVideo[static_cast<size_t>(opened)]) << "written at once";
    // The frame gives a requested scene load the time to show; -1 means that none happened.
    s.Frames(1);
    EXPECT_EQ(s.SceneLoaded(), -1);

    // Equipping changes the record in memory. The stored text dates from the opening before it, so
    // it still names ball 0.
    s.gui->EquipLastOpen();
    EXPECT_EQ(UnlockBallsData::Instance().currentBall, opened);
    EXPECT_EQ(Stored().currentBall, 0) << "the choice reaches the store with the next opening";
}

TEST(UnlockScreens, WithNothingLeftToOpenTheButtonLeavesWithoutThePopup) {
    RunStage s;
    // No slot is closed, so the draw finds nothing and the button takes the other way: the click
    // at once, then scene 0 after a frame.
    StoreAllOpenBut({});
    const std::string before = Prefs::GetString(UnlockBallsData::kKey);
    s.gui->ShowOpenNewBall();
    EXPECT_FALSE(s.newBall->activeSelf());
    EXPECT_TRUE(s.click->isPlaying());
    EXPECT_EQ(Prefs::GetString(UnlockBallsData::kKey), before) << "nothing written";
    s.Frames(1);
    EXPECT_EQ(s.SceneLoaded(), 0);
}

TEST(UnlockScreens, ThreeBallsWithTwoLeftOpenBoth) {
    RunStage s;
    // The first two draws open 20 and 44 in either order, and the third finds nothing and must do
    // no harm. The last check asks the record in memory, which has to agree with the stored one.
    StoreAllOpenBut({20, 44});
    s.gui->OpenThreeRandomBalls();
    const UnlockBallsData stored = Stored();
    EXPECT_TRUE(stored.openedVideo[20]);
    EXPECT_TRUE(stored.openedVideo[44]);
    EXPECT_EQ(UnlockBallsData::Instance().OpenRandom(), -1);
}

TEST(UnlockScreens, ThreeBallsComeWithAVideoWatchedToTheEndOnly) {
    for (const bool watched : {true, false}) {
        SCOPED_TRACE(watched);
        // The video service keeps its state outside the world, so it is reset before the stage is
        // built and again after each pass.
        RewardedVideo::Reset();
        RunStage s;
        SceneObject& o = s.world.CreateObject("Ads");
        auto& ads = o.AddComponent<ads::AdManager>();
        // Four closed slots tell three openings from none: 4 - 3 = 1 stays closed after a full
        // video, and all 4 after one that was cut short.
        StoreAllOpenBut({20, 30, 40, 50});
        // Lets the delay pass after which a video is ready; the assertion below needs one to be
        // showing.
        s.Seconds(RewardedVideo::kReadyDelay);
        ads.ShowBallsRewardedAd();
        ASSERT_TRUE(RewardedVideo::IsShowing());
        // A tenth of a second beyond the length takes the video past its end. The other pass stops
        // after one second and closes it by hand.
        s.Seconds(watched ? RewardedVideo::kVideoSeconds + 0.1 : 1);
        if (!watched) RewardedVideo::Close();
        s.Frames(2);
        // Binding the reference to a member of the returned temporary keeps that whole record
        // alive to the end of the scope.
        const auto& flags = Stored().openedVideo;
        EXPECT_EQ(std::count(flags.begin(), flags.end(), false), watched ? 1 : 4);
        EXPECT_EQ(s.SceneLoaded(), watched ? 0 : -1) << "a closed video leaves the screen as it was";
        RewardedVideo::Reset();
    }
}

// ---- Tiles and the menu picture -----------------------------------------------------------------------

class CollectionTiles : public ::testing::Test {
  protected:
    CollectionTiles() {
        Prefs::Close();
        UnlockBallsData::ResetInstance();
        collection::SpriteBallsSO list;
        // One sprite for each slot, so every index a tile may have finds an entry in the list.
        for (int i = 0; i < UnlockBallsData::kSlots; ++i)
            list._list.push_back(Sprite::FromRecipe(
                "tiles-test-" + std::to_string(i),
                {{"layers", {{{"type", "circle"}, {"radius", 0.5}, {"color", "#ffffff"}}}}}));
        skins = Asset<collection::SpriteBallsSO>::Make("tiles-test-skins", list);
    }
    // The world goes first, so no tile is left by the time the store and the shared record are
    // reset.
    ~CollectionTiles() override {
        world.Clear();
        Prefs::Close();
        UnlockBallsData::ResetInstance();
    }

    /// A tile as the scene makes it: a dark picture under its cover.
    collection::UnlockBall& Tile(int index, bool career) {
        SceneObject& o = world.CreateObject("Tile");
        world.BeginBuilding(o);
        auto& picture = world.CreateObject("Pic", &o.transform).AddComponent<Image>();
        picture.color = {0, 0, 0, 0.3f};
        // The cover has to bear this name, because ShowsItsSkin looks it up by it.
        world.CreateObject("Image", &o.transform);
        auto& tile = o.AddComponent<collection::UnlockBall>();
        // The fields are filled in before FinishBuilding, since the tests expect the tile to look
        // right as soon as it is returned.
        tile.index = index;
        tile.data = skins;
        tile.renderer = &picture;
        tile.IsCareer = career;
        world.FinishBuilding(o);
        return tile;
    }
    // A tile counts as showing its skin only with its own slot's sprite at full opacity; the 0.3
    // alpha that Tile starts with does not pass.
    static bool ShowsItsSkin(const collection::UnlockBall& tile) {
        const bool covered = tile.transform().Find("Image")->gameObject().activeSelf();
        const Image& picture = *tile.renderer;
        const bool skin = picture.sprite == tile.data->Skin(tile.index) && picture.color.a == 1;
        EXPECT_EQ(skin, !covered) << "the cover goes exactly when the skin shows";
        return skin;
    }

    World world;
    Asset<collection::SpriteBallsSO> skins;
};

TEST_F(CollectionTiles, ATileShowsItsSkinWhenOpenAndChoosesItWhenAllowed) {
    struct Case {
        const char* name;
        int index;
        bool career, open;
        bool chosen;
    };
    // A career tile can be chosen only once its slot is open, a free one even while it is closed.
    for (const Case c :
         {Case{"closed career tile", 20, true, false, false}, Case{"open career tile", 20, true, true, true},
          Case{"closed free tile", 5, false, false, true}, Case{"open free tile", 5, false, true, true}}) {
        SCOPED_TRACE(c.name);
        UnlockBallsData::ResetInstance();
        Prefs::Close();
        if (c.open) UnlockBallsData::Instance().openedVideo[static_cast<size_t>(c.index)] = true;
        // Ball 2 is neither of the tested indices, so a refused click shows as the 2 still
        // standing.
        UnlockBallsData::Instance().currentBall = 2;

        collection::UnlockBall& tile = Tile(c.index, c.career);
        EXPECT_EQ(ShowsItsSkin(tile), c.open);
        tile.Click();
        EXPECT_EQ(ShowsItsSkin(tile), c.chosen);
        EXPECT_EQ(UnlockBallsData::Instance().currentBall, c.chosen ? c.index : 2);
        EXPECT_EQ(UnlockBallsData::Instance().openedVideo[static_cast<size_t>(c.index)], c.open)
            << "choosing opens nothing";
        // For the closed free tile the click shows the skin, yet a tile made anew is covered
        // again: its look follows the open flag and not the choice.
        EXPECT_EQ(ShowsItsSkin(Tile(c.index, c.career)), c.open) << "the screen made again";
    }
}

TEST_F(CollectionTiles, TheMenuPictureAndTheTileRingShowANewChoiceFromTheNextFrame) {
    SceneObject& o = world.CreateObject("Chosen");
    auto& picture = o.AddComponent<Image>();
    auto& menu = o.AddComponent<collection::SettingsMainBall>();
    menu.SO = skins;
    menu.img = &picture;
    // Puts a mark on a tile, with a ring object below the tile that the mark switches on and off.
    auto ringed = [&](collection::UnlockBall& tile) {
        auto& mark = tile.gameObject().AddComponent<collection::ChosenMark>();
        mark.Tile = &tile;
        mark.Mark = &world.CreateObject("Ring", &tile.transform());
        return mark.Mark;
    };
    const Ref<SceneObject> firstRing = ringed(Tile(0, false));
    collection::UnlockBall& seventh = Tile(7, false);
    const Ref<SceneObject> seventhRing = ringed(seventh);
    world.RunFrame(1.0 / 60);
    EXPECT_EQ(picture.sprite, skins->Skin(0));
    EXPECT_TRUE(firstRing->activeSelf());
    EXPECT_FALSE(seventhRing->activeSelf());

    // Tile 7 is closed but free, so the click is accepted. The test tells neither the picture nor
    // the rings; they have to pick up the choice within the next frame.
    seventh.Click();
    world.RunFrame(1.0 / 60);
    EXPECT_EQ(picture.sprite, skins->Skin(7));
    EXPECT_FALSE(firstRing->activeSelf());
    EXPECT_TRUE(seventhRing->activeSelf());
}

}  // namespace
