// The lucky board: one panel lit at a time, a new one every 0.3 s of scaled time; a bonus stops it on the
// lit panel, which blinks and pays its flat prize with its effect, sound and feedback text; two seconds
// after the last bonus it cycles again.
#include <gtest/gtest.h>

#include <filesystem>
#include <limits>
#include <set>
#include <string>
#include <vector>

#include "platform/base/Random.h"
#include "platform/core/Time.h"
#include "platform/persist/Files.h"
#include "run/RunStage.h"

namespace {

using namespace run_stage;

class LuckyBoard : public ::testing::Test {
  protected:
    // A fixed seed makes the panel draws repeatable. The stage is already built by now, but no
    // frame has run, so the draws made during frames follow the seed.
    void SetUp() override { Random::Seed(7); }
    progress::GameManager& record() { return *s.gameManager; }
    // Reads the board's fields by name as JSON, which gives the tests values such as Activated and
    // LastPanel.
    nlohmann::json board() { return FieldsOf(*s.board); }
    bool Cycling() { return board()["Activated"].get<bool>() && !s.board->Stopped; }
    /// Indices of the panels showing their lit look.
    std::vector<int> Lit() const {
        std::vector<int> lit;
        for (size_t i = 0; i < s.board->panels.size(); ++i)
            if (s.board->panels[i]->GetComponent<Image>()->sprite == s.lit)
                lit.push_back(static_cast<int>(i));
        return lit;
    }
    /// The panel lit now, -1 for none.
    int LitPanel() const {
        // More than one lit panel also gives -1, so a test that compares the result with a real
        // index fails in that case as well.
        const std::vector<int> lit = Lit();
        return lit.size() == 1 ? lit[0] : -1;
    }
    // The tag decides the prize. Panels are retagged from index 0 and the rest keep their tags;
    // the list must not be longer than the stage's panels.
    void Retag(std::initializer_list<const char*> tags) {
        size_t i = 0;
        for (const char* tag : tags) s.panels[i++]->tag = tag;
    }
    /// A bonus reached by the ball, as in the shaft: a coin under the object the contact removes.
    void Bonus() {
        SceneObject& holder = s.world.CreateObject("BonusHolder");
        SceneObject& coin = s.world.CreateObject("Coin", &holder.transform);
        coin.tag = "Bonus";
        s.ball->OnTriggerEnter2D(coin);
    }

    RunStage s;
};

TEST_F(LuckyBoard, LightsADifferentPanelEveryThreeTenthsOfASecondEachInItsTurn) {
    s.Frames(1);
    EXPECT_TRUE(Lit().empty()) << "nothing lit before the first draw";
    std::vector<int> changes;  // frames at which the lit panel changed
    std::set<int> seen;
    int lit = -1;
    // Ten seconds of frames. At 18 or 19 frames a draw that gives over 30 changes, so the later
    // demand for more than 25 has some slack.
    for (int frame = 1; frame <= 600; ++frame) {
        s.Frames(1);
        ASSERT_LE(Lit().size(), 1u) << "one panel at a time";
        // Since a draw never repeats the lit panel, a frame without a change is a frame without a
        // draw. A repeated panel would show up below as a gap of about 36 frames.
        if (LitPanel() == lit) continue;
        ASSERT_NE(LitPanel(), -1);
        lit = LitPanel();
        changes.push_back(frame);
        seen.insert(lit);
        EXPECT_EQ(board()["LastPanel"], lit) << "the next draw avoids the panel lit now";
    }
    ASSERT_GT(changes.size(), 25u);
    for (size_t i = 1; i < changes.size(); ++i) {
        // 0.3 s is 18 frames of 1/60 s; the sum of their deltas lands either side of it.
        EXPECT_GE(changes[i] - changes[i - 1], 18) << "at change " << i;
        EXPECT_LE(changes[i] - changes[i - 1], 19) << "at change " << i;
    }
    EXPECT_EQ(seen, (std::set<int>{0, 1, 2})) << "panel 0 takes its turns too";
}

// Before the first draw the remembered panel is index 0, so that is the one a bonus pays even
// though nothing is lit yet. The stage tags it "15".
TEST_F(LuckyBoard, ABonusInTheFirstThreeTenthsOfASecondStopsOnPanelZeroAndPaysIt) {
    s.Frames(2);
    Bonus();
    EXPECT_TRUE(s.board->Stopped);
    EXPECT_EQ(record().Cash, 15);
    EXPECT_EQ(s.panels[0]->GetComponent<Animator>()->CurrentState(), "IdleBlink");
    // Siblings are drawn in order, so the last child lies on top.
    EXPECT_EQ(s.board->transform().children().back(), &s.panels[0]->transform) << "drawn over the others";
    // One second is long enough for three draws but shorter than the two second wait before the
    // board resumes, so any lit panel here would mean that it had not really stopped.
    s.Seconds(1);
    EXPECT_TRUE(Lit().empty()) << "no draw while stopped";
}

// After a single frame no draw has been made, so panel 0 is the one paid and changing its tag
// picks the prize. StopBingo is called again while the board is already stopped, and it pays on
// every call.
TEST_F(LuckyBoard, EveryPayingPanelPaysItsFlatAmountWithItsEffectSoundAndText) {
    struct Case {
        const char* tag;
        int amount;
        int effect;
        const char* sound;
        const char* text;
    };
    const Case cases[] = {
        {"15", 15, 0, "reward", "+15"},    {"25", 25, 1, "reward", "+25"},
        {"100", 100, 2, "reward", "+100"}, {"150", 150, 3, "reward", "+150"},
        {"250", 250, 4, "reward", "+250"}, {"Jackpot", 500, 5, "jackpot", "Jackpot!"},
    };
    record().Multiplier = 4;  // the wheel's, not the board's
    s.Frames(1);
    int cash = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tag);
        // Starts the neighbouring effect, wrapping from 5 back to 0, so that the check for a
        // single emitting effect proves the others were stopped.
        s.boardEffects[(static_cast<size_t>(c.effect) + 1) % 6]->Play();  // an earlier prize's still going
        const int sounds = s.OneShotsOf(c.sound);
        s.panels[0]->tag = c.tag;
        s.board->StopBingo();
        cash += c.amount;
        EXPECT_EQ(record().Cash, cash);
        // The pair is the best cash and the multiplier. The cash only grows here, from 15 to 40
        // and on to 1040, so the best equals it after every prize.
        EXPECT_EQ(s.Saved(), std::pair(cash, 4)) << "saved at once";
        EXPECT_TRUE(s.boardEffects[static_cast<size_t>(c.effect)]->isEmitting());
        EXPECT_EQ(RunStage::Emitting(s.boardEffects), 1) << "every other effect stopped";
        EXPECT_EQ(s.OneShotsOf(c.sound), sounds + 1);
        EXPECT_EQ(s.feedback->text, c.text);
        EXPECT_EQ(s.feedbackAnimator->CurrentState(), "Show");
    }
}

// The loss is a quarter in whole numbers: 10 loses 2 and keeps 8, while 3 loses nothing. The sound
// plays even when there is nothing to lose, which is why three calls give three sounds.
TEST_F(LuckyBoard, BankruptTakesAQuarterRoundingTheLossDown) {
    struct Case {
        int cash, left;
    };
    Retag({"Bankrupt"});
    s.Frames(1);
    for (const Case c : {Case{10, 8}, Case{3, 3}, Case{0, 0}}) {
        SCOPED_TRACE(c.cash);
        record().Cash = c.cash;
        // Set above the cash in these cases, so the saved best of 100 shows that a loss does not
        // lower it.
        record().Best = 100;
        s.boardEffects[2]->Play();
        s.board->StopBingo();
        EXPECT_EQ(record().Cash, c.left);
        EXPECT_EQ(s.feedback->text, "Bankrupt");
        EXPECT_TRUE(s.boardEffects[2]->isEmitting()) << "no effect is touched";
        EXPECT_EQ(s.Saved().first, 100);
    }
    EXPECT_EQ(s.OneShotsOf("bankrupt"), 3);
}

TEST_F(LuckyBoard, AnUnlistedTagBlinksAndPaysNothing) {
    Retag({"Gift"});
    record().Cash = 40;
    s.Frames(1);
    s.boardEffects[0]->Play();
    // Lets earlier saving finish first, so that a late write cannot put the file back after it is
    // removed. The remove must succeed, which proves there was a file to miss afterwards.
    SaveFile::Settle();
    ASSERT_TRUE(std::filesystem::remove(progress::GameManager::SavePath()));
    s.board->StopBingo();
    EXPECT_TRUE(s.board->Stopped);
    EXPECT_EQ(s.panels[0]->GetComponent<Animator>()->CurrentState(), "IdleBlink");
    EXPECT_EQ(record().Cash, 40);
    EXPECT_FALSE(Files::Exists(progress::GameManager::SavePath())) << "no save";
    EXPECT_TRUE(s.boardEffects[0]->isEmitting());
    EXPECT_EQ(s.feedback->text, "");
    EXPECT_EQ(s.OneShotsOf("reward") + s.OneShotsOf("bankrupt") + s.OneShotsOf("jackpot"), 0);
}

// Ten below the maximum plus 250 would overflow an int, so the sum is held at the maximum.
TEST_F(LuckyBoard, PrizesStopAtTheLargestCashInsteadOfWrapping) {
    Retag({"250"});
    record().Cash = std::numeric_limits<int>::max() - 10;
    s.Frames(1);
    s.board->StopBingo();
    EXPECT_EQ(record().Cash, std::numeric_limits<int>::max());
}

TEST_F(LuckyBoard, ASecondBonusASecondLaterPaysTheSamePanelAndResumesTwoSecondsAfterIt) {
    // Three different amounts, so that the cash tells which panel was paid.
    Retag({"15", "25", "100"});
    s.Seconds(1);
    const int lit = LitPanel();
    ASSERT_NE(lit, -1);
    const int amount = std::stoi(s.panels[static_cast<size_t>(lit)]->tag);
    Bonus();
    s.Seconds(1);
    EXPECT_EQ(LitPanel(), lit);
    Bonus();
    EXPECT_EQ(record().Cash, 2 * amount) << "the same panel paid twice";
    // The first bonus's resume would have come one second after the second bonus. At 1.9 seconds
    // the board is still stopped, so only the second wait counts, and it ends within the next
    // 0.15.
    s.Seconds(1.9);
    EXPECT_TRUE(s.board->Stopped) << "the first bonus's resume was cancelled";
    EXPECT_EQ(LitPanel(), lit);
    s.Seconds(0.15);
    EXPECT_TRUE(Cycling());
    // With the 0.05 seconds already gone since the resume, this covers one full interval, so a
    // draw must have happened and must have left the old panel.
    s.Seconds(0.3);
    EXPECT_NE(LitPanel(), lit) << "the first change within 0.3 s of resuming";
    EXPECT_EQ(record().Cash, 2 * amount);
}

TEST_F(LuckyBoard, StandsStillWhileTimeIsFrozen) {
    s.Seconds(1);
    const int lit = LitPanel();
    // Frames go on running at scale zero, but the scaled time that the draws and the resume count
    // on does not advance.
    Time::SetTimeScale(0);
    s.Seconds(2);
    EXPECT_EQ(LitPanel(), lit) << "no draw on frozen time";
    Bonus();
    // Far longer than the two second wait, so a resume counted in real time would have happened by
    // now.
    s.Seconds(5);
    EXPECT_TRUE(s.board->Stopped) << "the resume waits on scaled time";
    Time::SetTimeScale(1);
    // None of the wait passed while time was frozen, so the full two seconds are run here, with a
    // little slack.
    s.Seconds(2.1);
    EXPECT_TRUE(Cycling());
}

// With one panel there is no other to switch to, so the draw has to accept the same one again.
// With none, stopping must neither pay nor show text, and the board must still resume.
TEST_F(LuckyBoard, ALonePanelIsLitEveryTimeAndABoardWithoutPanelsPaysNothing) {
    struct Case {
        size_t panels;
        int cash;
        const char* text;
    };
    for (const Case c : {Case{1, 15, "+15"}, Case{0, 0, ""}}) {
        SCOPED_TRACE(c.panels);
        RunStage stage;
        // Shortens the board's own list before the first frame. The panel objects stay in
        // stage.panels, so panel 0 can still be inspected when the board has none.
        stage.board->panels.resize(c.panels);
        stage.Seconds(2);
        const bool lit = stage.panels[0]->GetComponent<Image>()->sprite == stage.lit;
        EXPECT_EQ(lit, c.panels == 1);
        stage.board->StopBingo();
        EXPECT_EQ(stage.gameManager->Cash, c.cash);
        EXPECT_EQ(stage.feedback->text, c.text);
        stage.Seconds(2.1);
        EXPECT_FALSE(stage.board->Stopped) << "it cycles again";
    }
}

}  // namespace
