// The money on the interface: the counter that counts up to the cash by frames, the Wheel Up button that
// doubles the multiplier once the cash reaches its price, the multiplier and best labels, and the feedback
// text.
#include <gtest/gtest.h>

#include <utility>

#include <algorithm>
#include <limits>
#include <string>
#include <vector>

#include "platform/persist/Files.h"
#include "rewards/Best.h"
#include "rewards/CashUI.h"
#include "rewards/FeedbackText.h"
#include "rewards/Multiplier.h"
#include "rewards/PriceButton.h"
#include "run/RunStage.h"

namespace {

using namespace run_stage;

constexpr int kMax = std::numeric_limits<int>::max();

// Builds each label as its own object in the stage's world, with the component under test beside
// its Text. The price label is a child of the button, since PriceButton switches the Button above
// it on and off. The raw pointers point into s.world, so they hold for as long as s does.
class CashDisplay : public ::testing::Test {
  protected:
    void SetUp() override {
        SceneObject& counter = s.world.CreateObject("Cash");
        counterText = &counter.AddComponent<Text>();
        counter.AddComponent<rewards::CashUI>();

        SceneObject& button = s.world.CreateObject("WheelUp");
        wheelUp = &button.AddComponent<Button>();
        SceneObject& label = s.world.CreateObject("Label", &button.transform);
        priceText = &label.AddComponent<Text>();
        price = &label.AddComponent<rewards::PriceButton>();

        SceneObject& multiplier = s.world.CreateObject("Multiplier");
        multiplierText = &multiplier.AddComponent<Text>();
        multiplier.AddComponent<rewards::Multiplier>();
        SceneObject& best = s.world.CreateObject("Best");
        bestText = &best.AddComponent<Text>();
        best.AddComponent<rewards::Best>();
        // One frame at zero cash before the test changes anything, so the counter has already
        // shown its starting 0.
        s.Frames(1);
    }
    progress::GameManager& record() { return *s.gameManager; }
    /// What the counter shows on each of the next `frames` frames.
    std::vector<int> Counted(int frames) {
        std::vector<int> shown;
        for (int i = 0; i < frames; ++i) {
            s.Frames(1);
            shown.push_back(std::stoi(counterText->text));
        }
        return shown;
    }

    RunStage s;
    Text* counterText = nullptr;
    Button* wheelUp = nullptr;
    Text* priceText = nullptr;
    rewards::PriceButton* price = nullptr;
    Text* multiplierText = nullptr;
    Text* bestText = nullptr;
};

// The text is written before the value moves, so the display trails the count by one frame. From 0
// the gap is 25 and the step 5; at 15 the gap is still 10, so one more 5 leads to 20, and from
// there the gap of 5 closes by ones.
TEST_F(CashDisplay, CountsUpToTwentyFiveInSmallerStepsAsTheGapCloses) {
    record().Cash = 25;
    s.Frames(1);
    EXPECT_EQ(counterText->text, "0") << "the value before the frame's step";
    EXPECT_TRUE(s.moneySound->isPlaying()) << "the money sound from the first counting frame";
    const std::vector<int> rest = {5, 10, 15, 20, 21, 22, 23, 24};
    for (const int expected : rest) {
        s.Frames(1);
        EXPECT_EQ(counterText->text, std::to_string(expected));
        EXPECT_TRUE(s.moneySound->isPlaying());
    }
    s.Frames(1);
    EXPECT_EQ(counterText->text, "25");
    EXPECT_FALSE(s.moneySound->isPlaying()) << "stopped on the frame that shows the cash";
}

// A gap of 1000 still takes a hundred, so the hundreds run to 600 and leave 900. Twenties run
// until 1400, where the gap of 100 takes one more to 1420; fives likewise run to 1495. That makes
// 6 + 41 + 15 + 5 = 67 steps, inside the 80 frames recorded.
TEST_F(CashDisplay, CountsToFifteenHundredInHundredsTwentiesFivesAndOnes) {
    record().Cash = 1500;
    const std::vector<int> shown = Counted(80);
    std::vector<int> steps;
    // steps[i] is the move away from shown[i], so indexing it with at(value) gives the step the
    // counter took while it showed that value.
    for (size_t i = 1; i < shown.size(); ++i) steps.push_back(shown[i] - shown[i - 1]);
    // Shown: 0, 100 .. 600 (7 values), then twenties to 1420, fives to 1495, ones to 1500.
    auto at = [&](int value) { return std::find(shown.begin(), shown.end(), value) - shown.begin(); };
    // A value that was not shown gives 80, the size of the list, so this also proves that the
    // count arrived.
    ASSERT_LT(at(1500), 80);
    for (long i = 0; i < at(600); ++i) EXPECT_EQ(steps[i], 100) << i;
    for (long i = at(600); i < at(1420); ++i) EXPECT_EQ(steps[i], 20) << i;
    for (long i = at(1420); i < at(1495); ++i) EXPECT_EQ(steps[i], 5) << i;
    for (long i = at(1495); i < at(1500); ++i) EXPECT_EQ(steps[i], 1) << i;
    EXPECT_EQ(at(1500) - at(1495), 5);
}

TEST_F(CashDisplay, ADropIsShownAtOnceWithoutCountingDown) {
    record().Cash = 100;
    // Reaching 100 takes 21 steps: one of 20, fifteen of 5 and five of 1. Thirty frames leave room
    // to spare.
    Counted(30);
    ASSERT_EQ(counterText->text, "100");
    record().Cash = 50;
    // The first frame still shows 100 because the text is written before the value is brought
    // down; the second shows 50 with nothing in between.
    EXPECT_EQ(Counted(2), (std::vector<int>{100, 50}));
}

// Checks the gaps on either side of the band edges, such as 99 with a step of 5 and 100 with a
// step of 20. A step no larger than its gap is what keeps the counter from overshooting the cash.
TEST(CashCounterStep, GrowsWithTheGapAndNeverPassesTheCash) {
    struct Case {
        int gap, step;
    };
    for (const Case c : {Case{1, 1}, Case{9, 1}, Case{10, 5}, Case{99, 5}, Case{100, 20}, Case{999, 20},
                         Case{1000, 100}, Case{99999, 1000}, Case{100000, 10000}, Case{999999, 10000},
                         Case{1000000, 100000}, Case{kMax, 100000}}) {
        EXPECT_EQ(rewards::CashUI::Step(c.gap), c.step) << c.gap;
        EXPECT_LE(rewards::CashUI::Step(c.gap), c.gap);
    }
}

TEST_F(CashDisplay, AHugeGapIsCaughtUpInSteps) {
    record().Cash = kMax;
    s.Frames(23000);  // about 21,500 steps of 100,000, then the smaller bands
    EXPECT_EQ(counterText->text, std::to_string(kMax));
    EXPECT_FALSE(s.moneySound->isPlaying());
}

// The price is 1250 times the multiplier, so 1249 is one short at x1. After the doubling the price
// is 2500 and the same 1250 no longer reaches it, which closes the button without any charge.
TEST_F(CashDisplay, WheelUpOpensAtItsPriceAndDoublesTheMultiplierWithoutCharging) {
    record().Cash = 1249;
    s.Frames(1);
    EXPECT_EQ(priceText->text, "Wheel Up 1250");
    EXPECT_FALSE(wheelUp->interactable);
    EXPECT_EQ(multiplierText->text, "x1");
    record().Cash = 1250;
    s.Frames(1);
    ASSERT_TRUE(wheelUp->interactable);

    // The press is made by calling the handler directly. The labels and the button follow on the
    // next frame, hence the frame before the checks.
    price->BuyDouble();
    s.Frames(1);
    EXPECT_EQ(record().Multiplier, 2);
    EXPECT_EQ(record().Cash, 1250);
    EXPECT_EQ(priceText->text, "Wheel Up 2500");
    EXPECT_EQ(multiplierText->text, "x2");
    EXPECT_FALSE(wheelUp->interactable);
    // The pair is the best cash and the multiplier, so a press also records 1250 as the best.
    EXPECT_EQ(s.Saved(), std::pair(1250, 2)) << "saved";
}

// The prices are 1250, 2500 and 5000, and nothing is taken from the cash, so 5000 is enough for
// all three. At x8 the next price is 10000.
TEST_F(CashDisplay, FiveThousandBuysThreeDoublingsAndTheFourthNeedsTenThousand) {
    record().Cash = 5000;
    for (int press = 0; press < 3; ++press) {
        // The button has to be refreshed for the new price before its state is read.
        s.Frames(1);
        ASSERT_TRUE(wheelUp->interactable) << press;
        price->BuyDouble();
    }
    s.Frames(1);
    EXPECT_EQ(record().Multiplier, 8);
    EXPECT_FALSE(wheelUp->interactable);
    record().Cash = 10000;
    s.Frames(1);
    EXPECT_TRUE(wheelUp->interactable);
}

// 1250 times these multipliers does not fit an int, so the price is held at the largest one. Half
// the maximum, 1073741823, doubles to 2147483646 and still fits; one more would double to
// 2147483648, so the multiplier is held at the maximum and the button stays closed although the
// cash covers the price.
TEST_F(CashDisplay, PriceAndDoublingStopAtTheLargestValue) {
    struct Case {
        int multiplier;
        const char* price;
        bool open;  // with all the cash there is
        int doubled;
    };
    for (const Case c : {Case{kMax / 2, "Wheel Up 2147483647", true, kMax - 1},
                         Case{kMax / 2 + 1, "Wheel Up 2147483647", false, kMax},
                         Case{kMax, "Wheel Up 2147483647", false, kMax}}) {
        SCOPED_TRACE(c.multiplier);
        record().Multiplier = c.multiplier;
        record().Cash = kMax;
        s.Frames(1);
        EXPECT_EQ(priceText->text, c.price);
        EXPECT_EQ(wheelUp->interactable, c.open);
        // Called even where the button is closed: the doubling itself caps the multiplier and does
        // not rely on the button to prevent overflow.
        price->BuyDouble();
        EXPECT_EQ(record().Multiplier, c.doubled);
    }
}

TEST_F(CashDisplay, BestShowsTheHighestSavedCash) {
    record().Cash = 700;
    // Saving is what raises the best to 700. The later drop to 10 must leave it alone.
    record().Save();
    record().Cash = 10;
    s.Frames(1);
    EXPECT_EQ(bestText->text, "700");
}

TEST(FeedbackText, StartsEmptyAndShowsAMessageWithItsAnimation) {
    World world;
    SceneObject& o = world.CreateObject("Feedback");
    // The text, the animator and its states are filled in before FinishBuilding, so FeedbackText
    // finds them ready. The placeholder must be gone once building ends, with no frame run.
    world.BeginBuilding(o);
    Text& label = o.AddComponent<Text>();
    label.text = "placeholder";
    Animator& anim = o.AddComponent<Animator>();
    anim.defaultState = "Idle";
    anim.states = {AnimatorState{"Idle", false, {}}, AnimatorState{"Show", false, {}},
                   AnimatorState{"Fall", false, {}}};
    o.AddComponent<rewards::FeedbackText>();
    world.FinishBuilding(o);
    EXPECT_EQ(label.text, "");
    EXPECT_EQ(rewards::FeedbackText::instance.Get(), o.GetComponent<rewards::FeedbackText>());

    // A loss has a motion of its own, so that it does not read as one more prize.
    for (const auto& [message, state] :
         {std::pair{"+25", "Show"}, std::pair{"Bankrupt", "Fall"}, std::pair{"Jackpot!", "Show"}}) {
        // No frame runs between the call and the checks, so the text and the animation state both
        // have to change inside ShowFeedback.
        rewards::FeedbackText::instance->ShowFeedback(message);
        EXPECT_EQ(label.text, message);
        EXPECT_EQ(anim.CurrentState(), state) << message;
    }
}

}  // namespace
