// The prize wheel: a spin owed starts by itself, speeds up and slows down by frames, and once at rest the
// first segment the needle meets pays cash times the multiplier, saved, with its effect and sound.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <limits>
#include <map>
#include <set>
#include <string>

#include "platform/base/Random.h"
#include "platform/data/Template.h"
#include "platform/persist/Files.h"
#include "platform/physics/Physics.h"
#include "platform/render/TextRenderer.h"
#include "run/RunStage.h"

namespace {

using namespace run_stage;

class Wheel : public ::testing::Test {
  protected:
    // The seed fixes what the wheel draws at random, and one frame lets the stage start before a
    // test acts on it.
    void SetUp() override {
        Random::Seed(11);
        s.Frames(1);
    }
    progress::GameManager& record() { return *s.gameManager; }
    // Finds a segment of the stage's wheel by its name. The result is dereferenced unchecked, so
    // the tag must be one of the four present: "5", "Jackpot", "0" or "Bankrupt".
    SceneObject& Segment(const char* tag) {
        return *s.world.FindByPath(std::string("PrizeWheel/Disc/") + tag);
    }
    /// An object with only a tag, for the tags the stage's four segments lack.
    SceneObject& Tagged(const char* tag) {
        SceneObject& o = s.world.CreateObject(tag);
        o.tag = tag;
        return o;
    }
    /// Starts a spin at once, as the first due "StopSpinning" does.
    void StartSpin(float reducer) {
        // Despite its name, StopSpinning sets the wheel turning. The reducer is set after that
        // call so that the test's value is the one in force while the wheel slows.
        s.spinner->NumberOfSpins = 1;
        s.spinner->StopSpinning();
        s.spinner->reducer = reducer;
    }
    /// A spin run until the wheel has come to rest: the needle armed, nothing read yet.
    void AtRest() {
        // A reducer of 0.2 brings the wheel to rest after about 141 frames, so 200 are enough. A
        // failed ASSERT leaves this helper but not the test that called it.
        StartSpin(0.2f);
        for (int frame = 0; frame < 200 && !s.spinner->isStoped; ++frame) s.Frames(1);
        ASSERT_TRUE(s.spinner->isStoped);
        ASSERT_TRUE(s.needle->Check);
        ASSERT_FALSE(s.needle->Stopped);
    }

    RunStage s;
};

// Speeding up takes 90 frames whatever the reducer, and the reducer is then taken off the speed
// frame by frame. Both cases point to a top speed near 10: 51 x 0.2 = 10.2 and 200 x 0.05 = 10.
TEST_F(Wheel, SpeedsUpForNinetyFramesThenSlowsDownByItsReducer) {
    struct Case {
        float reducer;
        int slowingFrames;
    };
    for (const Case c : {Case{0.2f, 51}, Case{0.05f, 200}}) {
        SCOPED_TRACE(c.reducer);
        // Starting a spin also clears isStoped. If it stayed set from the case before, the loop
        // below would not run and both counts would be 0.
        StartSpin(c.reducer);
        int speeding = 0, slowing = 0;
        for (int frame = 0; frame < 400 && !s.spinner->isStoped; ++frame) {
            const float before = s.spinner->multiplier;
            s.Frames(1);
            // Compares the speed before and after the frame. The frame that finds the wheel at
            // rest is left out, because its change of speed belongs to neither phase.
            speeding += s.spinner->multiplier > before && !s.spinner->isStoped;
            slowing += s.spinner->multiplier < before && !s.spinner->isStoped;
        }
        EXPECT_EQ(speeding, 90);
        EXPECT_EQ(slowing, c.slowingFrames);
        EXPECT_TRUE(s.wheelAnimator->GetBool("Spin"));
        EXPECT_TRUE(s.wheelSound->isPlaying());
        // Drops the unpaid spin by hand, so that the next case starts from an idle wheel.
        s.spinner->NumberOfSpins = 0;
        s.spinner->SpinWheel = false;
    }
}

TEST(WheelPace, TurnsByFramesNotByTime) {
    // At half the frame rate the same frames turn it as far: its real speed halves.
    float turned[2];
    for (const int halved : {0, 1}) {
        // A new stage for each run, so both wheels start from the same angle.
        RunStage stage;
        stage.Frames(1);
        stage.spinner->NumberOfSpins = 1;
        stage.spinner->StopSpinning();
        stage.spinner->reducer = 0.1f;
        // The second run doubles the time between frames but not their number. The 120 frames
        // cover all 90 of speeding up and 30 of slowing down, so both phases are compared.
        stage.Frames(120, halved ? 2 * kFrame : kFrame);
        turned[halved] = stage.spinner->transform().localRotation;
    }
    // The angle is not wrapped at 360, so it gives the whole distance turned.
    EXPECT_GT(turned[0], 500);
    EXPECT_FLOAT_EQ(turned[0], turned[1]);
}

// Each idle frame with a spin owed schedules another start half a second ahead. The first begins
// the spin, and the ones already scheduled keep arriving for another half second, holding the
// speed near 1 until they run out.
TEST_F(Wheel, AnOwedSpinStartsHalfASecondAfterTheFirstIdleFrameAndRestartsOnEveryPendingCall) {
    s.gui->Win();
    s.Seconds(0.45);
    EXPECT_FALSE(s.spinner->SpinWheel);
    EXPECT_FALSE(s.wheelSound->isPlaying()) << "idle frames keep the wheel sound off";
    s.Seconds(0.1);
    ASSERT_TRUE(s.spinner->SpinWheel);
    // Calls scheduled on the idle frames after the first keep setting the speed back to 1 for half a second.
    s.Seconds(0.3);
    // Allows one frame of speeding up after a reset to 1; a wheel left alone for 0.3 seconds would
    // be well past this.
    EXPECT_LE(s.spinner->multiplier, 1.11f);
    // The last scheduled start comes about one second after the win, so roughly 0.35 seconds of
    // free speeding up have passed by the check.
    s.Seconds(0.5);
    EXPECT_GT(s.spinner->multiplier, 2);
}

// At rest means that the spin has slowed to a fixed creep, not that the disc stands still. The
// speed is held at -0.04 and the sound goes on, because the spin is not over until the needle has
// read a segment.
TEST_F(Wheel, AtRestItCreepsOnUntilTheNeedleMeetsASegment) {
    AtRest();
    const float at = s.spinner->transform().localRotation;
    s.Frames(3);
    EXPECT_NEAR(s.spinner->transform().localRotation - at, 0.6f, 1e-3) << "0.2 degrees a frame";
    EXPECT_FLOAT_EQ(s.spinner->multiplier, -0.04f);
    EXPECT_TRUE(s.wheelSound->isPlaying());
}

TEST_F(Wheel, TheFirstSegmentMetAfterRestPaysThroughTheNeedlesContact) {
    // Segments a quarter turn apart come up under the needle, turning on, in this order.
    struct Segment {
        const char* tag;
        int cash;  // with multiplier 3
    };
    // The index is the number of quarter turns at which the segment is under the needle. The
    // jackpot gives 500 x 3 = 1500. The last two both leave 0, so the cash does not tell them
    // apart.
    const Segment order[] = {{"5", 15}, {"Jackpot", 1500}, {"0", 0}, {"Bankrupt", 0}};
    record().Multiplier = 3;
    s.gui->Win();
    // Negative means rest has not been seen yet; the angle itself grows from zero.
    float rest = -1;
    // The creep may have to cover a quarter turn, and 90 degrees at 0.2 a frame are 450 frames,
    // hence the generous limit.
    for (int frame = 0; frame < 2000 && s.spinner->NumberOfSpins > 0; ++frame) {
        s.Frames(1);
        // Keeps the angle of the first frame found at rest, since the creep goes on changing it
        // until the prize is paid.
        if (rest < 0 && s.spinner->isStoped) rest = s.spinner->transform().localRotation;
    }
    ASSERT_EQ(s.spinner->NumberOfSpins, 0);
    const float paidAt = s.spinner->transform().localRotation;
    EXPECT_LT(paidAt - rest, 91) << "the next segment is at most a quarter turn on";
    // Rounds the angle to the nearest quarter turn. 450 degrees become 90 and then index 1; 359.8
    // rounds up to 4, which the remainder brings back to index 0.
    const int quarter = static_cast<int>(std::lround(std::fmod(paidAt, 360.0f) / 90)) % 4;
    EXPECT_EQ(record().Cash, order[quarter].cash) << "paid at " << paidAt << ": " << order[quarter].tag;
}

// The contact only marks the needle as stopped. The wheel sees that on the next frame, counts the
// spin off and stops spinning, and the needle is let go one frame later. The hiding runs on its
// own three second delay.
TEST_F(Wheel, APaidSpinIsCountedOffTheNeedleReleasedAndTheWheelHiddenThreeSecondsLater) {
    AtRest();
    // Handing over the contact saves creeping until a segment arrives, and fixes which one is
    // read.
    s.needle->OnTriggerEnter2D(Segment("5"));
    EXPECT_TRUE(s.needle->Stopped);
    EXPECT_FALSE(s.needle->Check);
    s.Frames(1);
    EXPECT_EQ(s.spinner->NumberOfSpins, 0);
    EXPECT_FALSE(s.spinner->SpinWheel);
    EXPECT_TRUE(s.needle->Check) << "armed again on that last frame";
    s.Frames(1);
    EXPECT_FALSE(s.needle->Stopped);
    EXPECT_TRUE(s.spinner->isStoped);
    // Two frames have already passed since the contact, so the checks fall just before and just
    // after three seconds.
    s.Seconds(2.9);
    EXPECT_TRUE(s.wheelAnimator->GetBool("Spin"));
    s.Seconds(0.15);
    EXPECT_FALSE(s.wheelAnimator->GetBool("Spin"));
}

TEST_F(Wheel, TwoOwedSpinsKeepTheWheelShownAndTheSecondStartsHalfASecondAfterTheFirstPays) {
    AtRest();
    // Set after AtRest, which starts its spin with the count at 1 and would overwrite it.
    s.spinner->NumberOfSpins = 2;
    s.needle->OnTriggerEnter2D(Segment("5"));
    s.Frames(1);
    ASSERT_EQ(s.spinner->NumberOfSpins, 1);
    s.Seconds(0.45);
    EXPECT_FALSE(s.spinner->SpinWheel);
    s.Seconds(0.1);
    EXPECT_TRUE(s.spinner->SpinWheel);
    EXPECT_FALSE(s.spinner->isStoped);
    // Brings the time since the contact just past three seconds, when the first prize's hiding
    // falls due.
    s.Seconds(2.5);  // the first prize's "HideWheel" finds a spin still owed
    EXPECT_TRUE(s.wheelAnimator->GetBool("Spin"));
}

// The needle has two conditions, the wheel at rest and the needle armed, and either one missing
// makes it ignore the contact. The fields are set by hand to test them one at a time.
TEST_F(Wheel, TheNeedleReadsNothingWhileTheWheelTurnsOrBeforeItIsArmed) {
    StartSpin(0.2f);
    s.Frames(5);
    s.needle->OnTriggerEnter2D(Segment("Jackpot"));
    EXPECT_EQ(record().Cash, 0);
    EXPECT_FALSE(s.needle->Stopped);

    s.spinner->isStoped = true;
    s.needle->Check = false;
    s.needle->OnTriggerEnter2D(Segment("Jackpot"));
    EXPECT_EQ(record().Cash, 0);
    // CheckScore arms the needle, after which the very same contact pays 500 at multiplier 1.
    s.needle->CheckScore();
    s.needle->OnTriggerEnter2D(Segment("Jackpot"));
    EXPECT_EQ(record().Cash, 500);
}

// Any contact at rest uses up the spin, tagged or not. Other objects that can reach the needle
// would therefore cost the player a prize.
TEST_F(Wheel, AnUntaggedContactAtRestEndsTheSpinWithoutAPrize) {
    record().Cash = 40;
    AtRest();
    SceneObject& stranger = s.world.CreateObject("Stranger");
    s.needle->OnTriggerEnter2D(stranger);
    EXPECT_TRUE(s.needle->Stopped);
    s.Frames(1);
    EXPECT_EQ(record().Cash, 40);
    EXPECT_EQ(s.spinner->NumberOfSpins, 0);
    EXPECT_EQ(s.OneShotsOf(*s.oneShots), 0);
}

// ---- Prizes ------------------------------------------------------------------------------------

TEST_F(Wheel, TheJackpotPaysFiveHundredTimesTheMultiplierSavedWithItsEffectAndSound) {
    record().Multiplier = 4;
    s.effects[0]->Play();  // an earlier prize's effect still going
    AtRest();
    s.needle->OnTriggerEnter2D(Segment("Jackpot"));
    EXPECT_EQ(record().Cash, 2000);
    EXPECT_EQ(s.Saved(), std::pair(2000, 4)) << "saved at once, with the new best";
    // The ten effects follow the order of the prizes from "1" to "100", with the jackpot's last.
    EXPECT_TRUE(s.effects[9]->isEmitting());
    EXPECT_EQ(RunStage::Emitting(s.effects), 1) << "every other effect stopped";
    EXPECT_EQ(s.effects[0]->particleCount(), 0) << "and cleared";
    EXPECT_EQ(s.OneShotsOf("jackpot"), 1);
    EXPECT_EQ(s.OneShotsOf("reward"), 0);
}

// The cash is carried from case to case, so a prize that replaced the cash instead of adding to it
// would fail. The factors add up to 283, which gives 849 at multiplier 3.
TEST_F(Wheel, EachSegmentPaysItsFactorTimesTheMultiplierWithItsOwnEffect) {
    struct Case {
        const char* tag;
        int factor;
        int effect;
    };
    record().Multiplier = 3;
    int cash = 0;
    const Case cases[] = {{"1", 1, 0},   {"2", 2, 1},   {"5", 5, 2},   {"10", 10, 3},  {"15", 15, 4},
                          {"25", 25, 5}, {"50", 50, 6}, {"75", 75, 7}, {"100", 100, 8}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tag);
        const int sounds = s.OneShotsOf("reward");
        // PayFor pays without a spin or the needle, and returns true for a tag it knows.
        EXPECT_TRUE(s.spinner->PayFor(Tagged(c.tag)));
        cash += 3 * c.factor;
        EXPECT_EQ(record().Cash, cash);
        EXPECT_TRUE(s.effects[static_cast<size_t>(c.effect)]->isEmitting());
        EXPECT_EQ(RunStage::Emitting(s.effects), 1);
        EXPECT_EQ(s.OneShotsOf("reward"), sounds + 1);
    }
    EXPECT_EQ(s.Saved(), std::pair(cash, 3));
}

// The loss is half in whole numbers: 7 loses 3 and keeps 4, while 1 loses nothing. This is harsher
// than the lucky board, which takes a quarter.
TEST_F(Wheel, BankruptHalvesTheCashRoundingTheLossDown) {
    struct Case {
        int cash, left;
    };
    for (const Case c : {Case{7, 4}, Case{1, 1}, Case{0, 0}}) {
        SCOPED_TRACE(c.cash);
        record().Cash = c.cash;
        // Kept above the cash in these cases, so the saved best must still be 100 after the
        // losses.
        record().Best = 100;
        s.effects[3]->Play();
        s.spinner->PayFor(Segment("Bankrupt"));
        EXPECT_EQ(record().Cash, c.left);
        EXPECT_TRUE(s.effects[3]->isEmitting()) << "no effect is touched";
    }
    EXPECT_EQ(s.OneShotsOf("bankrupt"), 3);
    EXPECT_EQ(s.Saved().first, 100);
}

// A "0" plays the bankrupt sound but leaves cash, file and effects alone. The spin is counted off
// all the same, so the wheel does not start again for it.
TEST_F(Wheel, ZeroPaysNothingWritesNothingAndStillUsesUpTheSpin) {
    record().Cash = 30;
    AtRest();
    s.effects[5]->Play();
    // Earlier saving must be finished before the file is removed, or a late write could bring it
    // back and look like a save made by the "0".
    SaveFile::Settle();
    ASSERT_TRUE(std::filesystem::remove(progress::GameManager::SavePath()));
    s.needle->OnTriggerEnter2D(Segment("0"));
    s.Frames(1);
    EXPECT_EQ(record().Cash, 30);
    EXPECT_FALSE(Files::Exists(progress::GameManager::SavePath())) << "no save";
    EXPECT_TRUE(s.effects[5]->isEmitting());
    EXPECT_EQ(s.OneShotsOf("bankrupt"), 1);
    EXPECT_EQ(s.spinner->NumberOfSpins, 0);
}

// Two overflows are covered. 500 x 21474836 is already beyond an int before it is added to the
// cash; the "1" then gives a product that fits, but a sum that does not.
TEST_F(Wheel, PrizesStopAtTheLargestCashInsteadOfWrapping) {
    record().Multiplier = std::numeric_limits<int>::max() / 100;
    record().Cash = std::numeric_limits<int>::max() - 10;
    s.spinner->PayFor(Segment("Jackpot"));
    EXPECT_EQ(record().Cash, std::numeric_limits<int>::max());
    s.spinner->PayFor(Tagged("1"));
    EXPECT_EQ(record().Cash, std::numeric_limits<int>::max());
}

// ---- The shipped wheel ---------------------------------------------------------------------------

/// The segment whose middle is nearest the top, where the needle stands, with the disc turned as given.
std::string SegmentUnderTheNeedle(const Transform& disc, float discRotation) {
    std::string best;
    float nearest = 360;
    for (const Transform* segment : disc.children()) {
        // std::remainder gives the shortest way round, between -180 and 180. A disc at 350 with a
        // segment at 20 makes 370, which is 10 degrees from the top.
        const float off = std::abs(std::remainder(discRotation + segment->localRotation, 360.0f));
        if (off < nearest) nearest = off, best = segment->gameObject().tag;
    }
    return best;
}

TEST(ShippedWheel, CarriesEveryPrizeTagAndTenDistinctEffects) {
    RunStage s;
    SceneObject& wheel = Instantiate(Template::Load("PrizeWheel"));
    std::set<std::string> tags;
    for (const Transform* segment : wheel.transform.Find("Disc")->children())
        tags.insert(segment->gameObject().tag);
    EXPECT_EQ(tags, (std::set<std::string>{"0", "1", "2", "5", "10", "15", "25", "50", "75", "100", "Jackpot",
                                           "Bankrupt"}));
    // References to effects appear as strings in the JSON, so ten different strings mean that no
    // two prizes share an effect.
    const nlohmann::json fields = FieldsOf(*wheel.GetComponentInChildren<rewards::Spinner>());
    std::set<std::string> effects;
    for (const char* name :
         {"rewardanim1", "rewardanim2", "rewardanim5", "rewardanim10", "rewardanim15", "rewardanim25",
          "rewardanim50", "rewardanim75", "rewardanim100", "rewardanimJack"})
        effects.insert(fields[name].get<std::string>());
    EXPECT_EQ(effects.size(), 10u);
}

// Wherever the wheel comes to rest, the segment the needle points at then is the one paid, with no more
// than a creep or two on: fifty seeded spins of the shipped wheel, through physics.
TEST(ShippedWheel, PaysTheSegmentUnderTheNeedleWhereverItComesToRest) {
    // From 1000 cash every segment leaves a different amount.
    const std::map<std::string, int> cashAfter = {
        {"0", 1000},  {"1", 1001},  {"2", 1002},  {"5", 1005},   {"10", 1010},      {"15", 1015},
        {"25", 1025}, {"50", 1050}, {"75", 1075}, {"100", 1100}, {"Jackpot", 1500}, {"Bankrupt", 500}};
    RunStage s;
    // The needle takes any contact at rest as the end of the spin, even an untagged one, so
    // objects on Default must not collide with those on Wheel.
    PhysicsSystem::Of(s.world)->layers().IgnoreCollision("Wheel", "Default");
    SceneObject& wheel = Instantiate(Template::Load("PrizeWheel"));
    rewards::Spinner& spinner = *wheel.GetComponentInChildren<rewards::Spinner>();
    const Transform& disc = spinner.transform();
    std::set<std::string> landedOn;
    for (std::uint64_t seed = 1; seed <= 50; ++seed) {
        SCOPED_TRACE(seed);
        Random::Seed(seed);
        // Put back to 1000 for every spin, because the amounts in cashAfter tell the segments
        // apart only from that start.
        s.gameManager->Cash = 1000;
        spinner.AddSpin();
        // isStoped is still set from the spin before, so rest counts only after this spin has been
        // seen turning.
        bool turning = false;
        float rest = std::numeric_limits<float>::quiet_NaN();
        for (int frame = 0; frame < 2000 && spinner.NumberOfSpins > 0; ++frame) {
            // Taken before the frame, because the frame that reports the rest has already moved
            // the disc by one creep.
            const float before = disc.rotation();
            s.Frames(1);
            turning = turning || (spinner.SpinWheel && !spinner.isStoped);
            // The frame that finds the wheel at rest only creeps: where it stood before is where it stopped.
            if (turning && spinner.isStoped && std::isnan(rest)) rest = before;
        }
        ASSERT_EQ(spinner.NumberOfSpins, 0);
        ASSERT_FALSE(std::isnan(rest));
        const std::string under = SegmentUnderTheNeedle(disc, rest);
        EXPECT_EQ(s.gameManager->Cash, cashAfter.at(under)) << "at rest at " << rest << " under " << under;
        // Two creeps of 0.2 degrees make 0.4, so half a degree leaves no room for a third.
        EXPECT_LT(disc.rotation() - rest, 0.5f) << "read a creep or two after it stopped";
        landedOn.insert(under);
    }
    // Guards against seeds that stop at the same few places, which would make fifty passes prove
    // little. Eight of the twelve segments are enough.
    EXPECT_GE(landedOn.size(), 8u) << "the seeds bring the wheel to rest all round";
}

// At the pay moment the wheel says what it paid, large over it and in front of every celebration: the
// cash the prize added (the multiplier in it) as a win, a bankrupt's loss or a "0" as a loss.
TEST(ShippedWheel, SaysWhatItPaidOverItselfInFrontOfTheEffects) {
    struct Case {
        const char* tag;
        int cashBefore;
        const char* says;
        const char* state;
    };
    RunStage s;
    SceneObject& wheel = Instantiate(Template::Load("PrizeWheel"));
    rewards::Spinner& spinner = *wheel.GetComponentInChildren<rewards::Spinner>();
    const SceneObject& paid = wheel.transform.Find("Paid")->gameObject();
    const auto& label = paid.RequireComponent<TextRenderer>();
    // Finds the highest sorting order among the wheel's particle effects. The label has to be
    // above it, or a celebration could cover the amount.
    int frontmostEffect = 0;
    for (const ParticleSystem* effect : wheel.GetComponentsInChildren<ParticleSystem>())
        frontmostEffect = std::max(frontmostEffect, effect->sortingOrder);
    EXPECT_GT(label.sortingOrder, frontmostEffect);
    s.gameManager->Multiplier = 3;
    // The amounts include the multiplier of 3: 500 x 3 = 1500 and 5 x 3 = 15. Bankrupt ignores it
    // and takes half of 251 rounded down, 125. A "0" says "+0" but moves as a loss.
    for (const Case c : {Case{"Jackpot", 0, "+1500", "Win"}, Case{"5", 10, "+15", "Win"},
                         Case{"Bankrupt", 251, "-125", "Loss"}, Case{"0", 40, "+0", "Loss"}}) {
        SCOPED_TRACE(c.tag);
        s.gameManager->Cash = c.cashBefore;
        const SceneObject* segment = nullptr;
        // Looks for the tag among the shipped disc's own children. The pointer is dereferenced
        // below without a check, so every tag in the cases must be on the disc.
        for (const Transform* t : spinner.transform().children())
            if (t->gameObject().CompareTag(c.tag)) segment = &t->gameObject();
        ASSERT_TRUE(spinner.PayFor(*segment));
        EXPECT_EQ(label.text, c.says);
        EXPECT_EQ(paid.RequireComponent<Animator>().CurrentState(), c.state);
        // Gives the label time to grow before its size is read. The three seconds after that cover
        // the rest of its showing, so the next case starts with it hidden.
        s.Seconds(0.6);
        EXPECT_GT(paid.transform.localScale.x, 0.8f) << "shown large";
        s.Seconds(3);
        EXPECT_EQ(paid.RequireComponent<Animator>().CurrentState(), "Hidden") << "gone again";
    }
}

}  // namespace
