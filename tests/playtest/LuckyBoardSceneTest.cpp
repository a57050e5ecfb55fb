// The lucky board as the game scene ships it: its panels and effects, and a bonus on the way down in a
// hand-made level stopping it on the lit panel and paying that panel's prize.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <set>
#include <string>

#include "platform/data/FieldIO.h"
#include "platform/ui/Animator.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "playtest/Players.h"
#include "playtest/Playthrough.h"
#include "progress/GameManager.h"
#include "rewards/BingoBoard.h"
#include "rewards/FeedbackText.h"
#include "rewards/LuckyImage.h"
#include "run/MainBall.h"
#include "support/TempFolder.h"

namespace {

using namespace platform;

/// A component's fields, private ones included, as the state dump shows them.
template <class C>
nlohmann::json FieldsOf(C& component) {
    // The JSON is a snapshot built afresh on each call, so a caller that wants the present state
    // must call again after a frame has run.
    JsonFieldWriter w;
    component.Fields(w);
    return w.out;
}

/// The panel the board has lit, or stopped on.
const SceneObject& LitPanel(rewards::BingoBoard& board) {
    // Rand is used directly as an index into panels, so the result holds just for the moment of
    // the call. The index is not checked, so Rand must lie within the panels.
    return *board.panels[FieldsOf(board)["Rand"].get<size_t>()];
}

bool HasState(const Animator& animator, const std::string& name) {
    for (const AnimatorState& state : animator.states)
        if (state.name == name) return true;
    return false;
}

// What one prize does: cash turns the Cash held before the prize into the Cash held after it, and
// text is what the feedback line must then show.
struct Rule {
    std::function<int(int)> cash;
    const char* text;
};
// Keyed by the panel's tag. A new kind of prize needs an entry here, or the tag comparison fails
// and kRules.at throws when the board stops on it. Bankrupt divides whole numbers, so the loss is
// rounded down: 10 becomes 10 - 2 = 8, and 0 stays 0.
const std::map<std::string, Rule> kRules = {
    {"15", {[](int c) { return c + 15; }, "+15"}},
    {"25", {[](int c) { return c + 25; }, "+25"}},
    {"100", {[](int c) { return c + 100; }, "+100"}},
    {"150", {[](int c) { return c + 150; }, "+150"}},
    {"250", {[](int c) { return c + 250; }, "+250"}},
    {"Jackpot", {[](int c) { return c + 500; }, "Jackpot!"}},
    {"Bankrupt", {[](int c) { return c - c / 4; }, "Bankrupt"}},
};

TEST(ShippedLuckyBoard, HasSixToNinePanelsOfEveryPrizeLitAndUnlitSixEffectsAndTakesNoTaps) {
    tests::TempFolder folder;
    playtest::Session session({2, false, 1, 0}, folder.Path());
    rewards::BingoBoard& board = *rewards::BingoBoard::Instance;
    ASSERT_GE(board.panels.size(), 6u);
    ASSERT_LE(board.panels.size(), 9u);
    std::set<std::string> tags;
    for (const auto& panel : board.panels) {
        SCOPED_TRACE(panel->name);
        tags.insert(panel->tag);
        const nlohmann::json looks = FieldsOf(panel->RequireComponent<rewards::LuckyImage>())["spr"];
        ASSERT_EQ(looks.size(), 2u);
        EXPECT_NE(looks[0], looks[1]) << "lit and unlit look alike";
        EXPECT_FALSE(panel->GetComponentsInChildren<Text>().empty()) << "its prize printed";
        EXPECT_TRUE(HasState(panel->RequireComponent<Animator>(), "IdleBlink"));
    }
    std::set<std::string> payouts;
    for (const auto& [tag, rule] : kRules) payouts.insert(tag);
    EXPECT_EQ(tags, payouts);
    EXPECT_TRUE(HasState(board.gameObject().RequireComponent<Animator>(), "LuckyHighlight"));
    std::set<const void*> effects;
    for (const auto* e : {&board._15Coins, &board._25Coins, &board._100Coins, &board._150Coins,
                          &board._250Coins, &board.jackpotCoins})
        effects.insert(e->Get());
    effects.erase(nullptr);
    EXPECT_EQ(effects.size(), 6u);
    for (const float x : {40.0f, 150.0f, 270.0f, 400.0f, 500.0f})
        EXPECT_FALSE(Canvas::PointerOverInterface(session.world(), {x, 374}))
            << "a tap on the board plays, at " << x;
}

TEST(ShippedLuckyBoard, ABonusOnTheWayDownStopsTheBoardOnTheLitPanelPaysItAndTheBoardCyclesAgain) {
    tests::TempFolder folder;
    playtest::Session session({2, false, 1, 0}, folder.Path());
    rewards::BingoBoard& board = *rewards::BingoBoard::Instance;
    progress::GameManager& record = *progress::GameManager::Instance;
    for (int i = 0; i < 30; ++i) session.Frame(i == 10);  // a tap arms the ball: it falls
    // Straight over the level's bonus, so no hazard comes between.
    const SceneObject* gift = nullptr;
    // There is no break, so with several bonuses the last one in hierarchy order would be chosen.
    for (const SceneObject* o : session.world().AllObjectsInHierarchyOrder())
        if (o->CompareTag("Bonus")) gift = o;
    ASSERT_NE(gift, nullptr);
    run::MainBall::instance->transform().SetPosition(gift->transform.position() + Vector3{0, 2, 0});
    std::string lit;
    int frame = 0;
    // Gives up after 900 frames, 15 seconds at 60 a second, or as soon as the ball dies, so a
    // missed bonus ends in the assertion below instead of an endless loop.
    for (; frame < 60 * 15 && !board.Stopped && !session.Died(); ++frame) {
        // Read before the frame runs. When the board stops during that frame, lit still names the
        // panel that was showing just before the contact, which is what the player saw.
        lit = LitPanel(board).tag;
        session.Frame(false);
    }
    ASSERT_TRUE(board.Stopped) << "no bonus met in " << frame << " frames";
    EXPECT_EQ(LitPanel(board).tag, lit) << "stopped on the panel lit";
    // The rule is applied to 0 because the run has earned nothing before this prize. Stopping on
    // Bankrupt therefore expects 0 as well.
    EXPECT_EQ(record.Cash, kRules.at(lit).cash(0));
    EXPECT_EQ(rewards::FeedbackText::instance->gameObject().RequireComponent<Text>().text,
              kRules.at(lit).text);
    for (int i = 0; i < 2; ++i) session.Frame(false);  // the end of the contact's frame has passed
    int bonuses = 0;
    for (const SceneObject* o : session.world().AllObjectsInHierarchyOrder())
        bonuses += o->CompareTag("Bonus");
    EXPECT_EQ(bonuses, 0) << "the bonus is gone";
    // Two seconds are 120 frames, and the two extra keep the check from falling exactly on the
    // moment the board starts again.
    for (int i = 0; i < 60 * 2 + 2; ++i) session.Frame(false);
    EXPECT_FALSE(board.Stopped) << "cycling again two seconds later";
}

// As the shipped interface shows them, a prize pops up gold and rises; a loss comes in its own colour and
// falls, so "Bankrupt" never reads as one more win. The text stays as the board gives it.
TEST(ShippedFeedback, APrizeRisesInGoldALossFallsInItsOwnColour) {
    tests::TempFolder folder;
    playtest::Session session({2, false, 1, 0}, folder.Path());
    SceneObject& feedback = rewards::FeedbackText::instance->gameObject();
    const Text& label = feedback.RequireComponent<Text>();
    const auto look = [&](const char* message, Color& colour, float& moved) {
        rewards::FeedbackText::instance->ShowFeedback(message);
        for (int i = 0; i < 20; ++i) session.Frame(false);
        colour = label.color;
        const float settled = Canvas::LayoutOf(feedback)->Bounds().center().y;
        for (int i = 0; i < 60; ++i) session.Frame(false);
        moved = Canvas::LayoutOf(feedback)->Bounds().center().y - settled;  // down the screen: positive
        EXPECT_EQ(label.text, message);
        for (int i = 0; i < 60; ++i) session.Frame(false);
    };
    Color win, loss;
    float winMoved = 0, lossMoved = 0;
    look("+250", win, winMoved);
    look("Bankrupt", loss, lossMoved);
    EXPECT_LT(winMoved, -10) << "a prize rises";
    EXPECT_GT(lossMoved, 10) << "a loss falls";
    EXPECT_GT(loss.r - loss.g, 0.4f) << "a loss is red";
    EXPECT_GT(std::abs(win.g - loss.g), 0.3f) << "and far from the prizes' gold";
}

// Endless has something to win: gifts stand along the endless shaft, and a steady looking player meets
// at least three of them in a three-minute run; the board stops and pays at every one.
TEST(ShippedLuckyBoard, AnEndlessRunMeetsGiftsAndTheBoardPaysEach) {
    tests::TempFolder folder;
    playtest::Session session({0, true, 5, 0}, folder.Path());
    playtest::LookingPlayer player;
    rewards::BingoBoard& board = *rewards::BingoBoard::Instance;
    progress::GameManager& record = *progress::GameManager::Instance;
    const Text& feedback = rewards::FeedbackText::instance->gameObject().RequireComponent<Text>();
    int met = 0, paid = 0;
    bool wasStopped = false;
    for (int frame = 0; frame < 180 * 60 && !session.Died(); ++frame) {
        const std::string lit = LitPanel(board).tag;
        const int cash = record.Cash;
        session.Frame(player.FingerDown(session.Look()));
        if (board.Stopped && !wasStopped) {
            ++met;
            SCOPED_TRACE(lit);
            EXPECT_EQ(LitPanel(board).tag, lit) << "stopped on the panel lit";
            paid += record.Cash == kRules.at(lit).cash(cash) && feedback.text == kRules.at(lit).text;
        }
        wasStopped = board.Stopped;
    }
    EXPECT_FALSE(session.Died()) << "a steady player lasts the three minutes";
    EXPECT_GE(met, 3);
    EXPECT_EQ(paid, met) << "the board pays every gift";
}

}  // namespace
