/*
 * Checks what the interface shows during a run: labels, bar, crown, tap hint and bottom panel. A
 * test builds a RunStage, calls the handler directly or runs frames, and reads the scene objects
 * back. The game mode and the point totals are shared by the whole process and the stage's
 * constructor sets them, so a test that needs other totals writes them after building its stage.
 */
#include "run/GuiHandler.h"

#include <gtest/gtest.h>

#include <limits>

#include "run/RunStage.h"

namespace {

using namespace run_stage;
using run::PointCalculation;

// ---- Creation and the first frame ---------------------------------------------------------------

TEST(GuiHandlerStart, ShowsTheLevelAndTheTapHintOfTheFirstLevels) {
    struct Case {
        int playCount;
        bool hint;
        const char* title;
        const char* current;
        const char* next;
    };
    // Play counts 3 and 4 stand on either side of the hint's limit: 3 still shows it, 4 does not.
    for (const Case c : {Case{0, true, "LEVEL 0", "0", "1"}, Case{3, true, "LEVEL 3", "3", "4"},
                         Case{4, false, "LEVEL 4", "4", "5"}}) {
        SCOPED_TRACE(c.playCount);
        RunStage s({.playCount = c.playCount});
        EXPECT_EQ(run::GuiHandler::Instance.Get(), s.gui);
        EXPECT_EQ(s.tapHint->activeSelf(), c.hint);
        EXPECT_EQ(s.levelText->text, c.title);
        EXPECT_EQ(s.progressText->text, "0%");
        EXPECT_FLOAT_EQ(s.progressBar->fillAmount(), 0);
        EXPECT_TRUE(s.levelOnly->activeSelf());
        s.Frames(1);
        EXPECT_EQ(s.currentLevel->text, c.current);
        EXPECT_EQ(s.nextLevel->text, c.next);
        EXPECT_EQ(s.progressText->text, "0%") << "the first frame's distance of 0 changes nothing";
    }
}

TEST(GuiHandlerStart, TheNextLevelAtTheLargestCountIsHeldLikeTheCount) {
    RunStage s;
    // One more than the largest int would overflow, so the next level's label has to repeat the
    // current one.
    s.gui->UpdateCurrentLevel(std::numeric_limits<int>::max());
    EXPECT_EQ(s.currentLevel->text, "2147483647");
    EXPECT_EQ(s.nextLevel->text, "2147483647") << "never wrapped";
}

TEST(GuiHandlerStart, CountsEveryStartAndRunsUnfrozen) {
    RunStage s;
    // Building the stage has already run Awake once, which took the missing count from -1 to 0.
    EXPECT_EQ(run::GuiHandler::TotalGames(), 0) << "absent means -1";
    // A frozen clock, as a rescue offer leaves it, so that the 1 read below must come from Awake.
    s.world.time().timeScale = 0;
    s.gui->Awake();
    EXPECT_EQ(run::GuiHandler::TotalGames(), 1);
    EXPECT_FLOAT_EQ(s.world.time().timeScale, 1);
    run::GuiHandler::SetTotalGames(std::numeric_limits<int>::max());
    s.gui->Awake();
    EXPECT_EQ(run::GuiHandler::TotalGames(), std::numeric_limits<int>::max()) << "held, never wrapped";
}

// ---- Progress -----------------------------------------------------------------------------------

TEST(GuiHandlerProgress, TheBarOnlyGrowsAndHoldsAtFull) {
    // The shaft is 30 units from start to end.
    struct Case {
        float before, distance;
        float fill;
        const char* text;
    };
    // With 30 units in all, 11.28 units fill 0.376 of the bar, and 37.6 percent is cut to 37. A
    // distance of 45 would give 1.5 and is held at 1. The two middle rows are not past the bar's
    // present fill, so neither bar nor label may change.
    for (const Case c :
         {Case{0.2f, 0.376f * 30, 0.376f, "Completed: 37%"}, Case{0.5f, 0.4f * 30, 0.5f, "unchanged"},
          Case{0.5f, 0.5f * 30, 0.5f, "unchanged"}, Case{0.9f, 45, 1, "Completed: 100%"}}) {
        SCOPED_TRACE(c.distance);
        RunStage s;
        s.progressBar->SetFillAmount(c.before);
        // A marker text the handler does not write itself, so that a skipped update can be told
        // from a rewritten one.
        s.progressText->text = "unchanged";
        s.gui->UpdateDistance(c.distance);
        EXPECT_FLOAT_EQ(s.progressBar->fillAmount(), c.fill);
        EXPECT_EQ(s.progressText->text, c.text);
    }
}

TEST(GuiHandlerProgress, EndlessModeHidesTheLevelOnlyObjectsAndNeverFillsTheBar) {
    RunStage s({.gameType = progress::GameMode::Endless});
    EXPECT_FALSE(s.levelOnly->activeSelf());
    // The label still holds its starting text at distance 0; the first real distance empties it.
    s.gui->UpdateDistance(0);
    EXPECT_EQ(s.progressText->text, "0%");
    s.gui->UpdateDistance(12);
    EXPECT_EQ(s.progressText->text, "");
    EXPECT_FLOAT_EQ(s.progressBar->fillAmount(), 0);
}

// ---- Points, crown and the bottom panel ---------------------------------------------------------

TEST(GuiHandlerPoints, PointsAreShownAsWholeNumbers) {
    struct Case {
        float points;
        const char* text;
    };
    // Fractions are cut, not rounded: 12.9 reads 12. Seven digits are still shown in full, while
    // the eight of 12345678 turn into the exponent form.
    for (const Case c :
         {Case{12.9f, "12"}, Case{0, "0"}, Case{9999999, "9999999"}, Case{12345678, "1.234568e+07"}}) {
        RunStage s;
        s.gui->UpdatePoints(c.points);
        EXPECT_EQ(s.distanceText->text, c.text);
    }
}

TEST(GuiHandlerPoints, TheCrownGoesOnceTheModesTotalPassesOneTenth) {
    struct Case {
        progress::GameMode gameType;
        float level, endless;
        bool crown;
    };
    // In each row the other mode's total lies on the opposite side of 0.1, so a crown that looked
    // at the wrong total would fail.
    for (const Case c : {Case{kLevel, 0.1f, 5, true}, Case{kLevel, 0.11f, 0, false},
                         Case{kEndless, 5, 0.1f, true}, Case{kEndless, 0, 0.11f, false}}) {
        SCOPED_TRACE(testing::Message()
                     << static_cast<int>(c.gameType) << " " << c.level << " " << c.endless);
        RunStage s;
        progress::Settings::SetGameType(c.gameType);
        PointCalculation::TotalPoints = c.level;
        PointCalculation::TotalPointsEndless = c.endless;
        s.gui->Update();
        EXPECT_EQ(s.crown->activeSelf(), c.crown);
    }
}

TEST(GuiHandlerPoints, AReleaseOverTheInterfaceNeitherHidesTheBottomNorTestsTheCrown) {
    RunStage s;
    s.Frames(1);
    // Far past the crown's limit of 0.1, so a single frame that tests the crown would hide it.
    PointCalculation::TotalPoints = 50;
    // Reports each touch as being over the interface, for both the press and the release of the
    // tap.
    s.world.input().hitTest = [](Vector2) { return true; };
    s.Tap();
    EXPECT_TRUE(s.buttom->activeSelf());
    EXPECT_TRUE(s.crown->activeSelf());

    s.world.input().hitTest = [](Vector2) { return false; };
    // With the touch off the interface, the press frame already tests the crown, but the bottom
    // panel waits for the release.
    s.Press();
    EXPECT_TRUE(s.buttom->activeSelf()) << "a press is not a release";
    EXPECT_FALSE(s.crown->activeSelf());
    s.Release();
    EXPECT_FALSE(s.buttom->activeSelf());
}

// ---- Run control --------------------------------------------------------------------------------

TEST(GuiHandlerRunControl, WinOwesTheWheelOneSpin) {
    RunStage s;
    // Starting from 2 rather than 0 shows that a win adds to the spins owed and does not set them
    // to 1.
    s.spinner->NumberOfSpins = 2;
    s.gui->Win();
    EXPECT_EQ(s.spinner->NumberOfSpins, 3);
}

}  // namespace
