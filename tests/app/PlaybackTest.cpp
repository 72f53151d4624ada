// Playback around the specified run: a pause holds every field and the run then goes on
// tick for tick as if never held; a seek to any step lands exactly where playing there
// lands; single ticks, single steps and the speeds play the ticks they promise; the
// status line names the step. States are compared whole (tests/app/Everything.h), less
// the frame counts.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/Playback.h"
#include "motion/StepCaptions.h"
#include "motion/Transfer.h"
#include "tests/app/Everything.h"
#include "tests/app/FormFixture.h"

namespace {

struct Window {
    VirtualTimerHost clock;
    std::unique_ptr<Tool> tool;
    TForm1* form = nullptr;  // the tool's panel
    Window() {
        FormEnvironment env;
        env.Timers = &clock;
        tool = std::make_unique<Tool>(env);
        form = &tool->Panel();
        form->OnCreate(form);
        form->OnShow(form);
        clock.Advance(100);
    }
    // Firings of Tim_Animation, each as the clock makes it.
    void Fire(int n = 1) {
        for (int i = 0; i < n; ++i) clock.Advance(form->Tim_Animation->Interval());
    }
    void Start() { form->Btn_AnimationStart->Click(); }
};

TEST(Playback, APauseHoldsEveryFieldAndTheRunGoesOnTickForTick) {
    Window held, straight;
    held.Start();
    straight.Start();
    held.Fire(300);
    straight.Fire(300);

    ASSERT_TRUE(playback::Pause(*held.tool));
    EXPECT_TRUE(playback::Paused(*held.tool));
    EXPECT_TRUE(held.form->State.AnimRunning);
    EXPECT_EQ(held.form->Btn_AnimationStart->Caption(), "Anime Stop");
    const Everything before = EverythingOf(*held.tool);
    held.clock.Advance(60 * 1000);  // a minute on the clock
    EXPECT_EQ(FirstDifference(before, EverythingOf(*held.tool)), "");

    ASSERT_TRUE(playback::Resume(*held.tool));
    held.Fire(250);
    straight.Fire(250);
    EXPECT_EQ(held.form->Playback.Ticks, 550);
    EXPECT_EQ(FirstDifference(EverythingOf(*straight.tool), EverythingOf(*held.tool)), "");
}

TEST(Playback, PauseAndResumeSayWhyTheyDoNotApply) {
    Window w;
    std::string why;
    EXPECT_FALSE(playback::Pause(*w.tool, &why));
    EXPECT_NE(why.find("not running"), std::string::npos) << why;
    EXPECT_FALSE(playback::Resume(*w.tool, &why));
    w.Start();
    EXPECT_FALSE(playback::Resume(*w.tool, &why));
    EXPECT_NE(why.find("not paused"), std::string::npos) << why;
    ASSERT_TRUE(playback::Pause(*w.tool));
    EXPECT_FALSE(playback::Pause(*w.tool, &why));

    // "Anime Stop" during a pause stops the run as ever; no pause outlives it.
    w.form->Btn_AnimationStart->Click();
    EXPECT_FALSE(w.form->State.AnimRunning);
    EXPECT_FALSE(playback::Paused(*w.tool));
    EXPECT_EQ(w.form->Btn_AnimationStart->Caption(), "Anime Start");

    // Play/pause from nothing starts a run, as the button does.
    playback::PlayPause(*w.tool);
    EXPECT_TRUE(w.form->State.AnimRunning);
    EXPECT_FALSE(playback::Paused(*w.tool));
    playback::PlayPause(*w.tool);
    EXPECT_TRUE(playback::Paused(*w.tool));
    playback::PlayPause(*w.tool);
    EXPECT_FALSE(playback::Paused(*w.tool));
}

// Every step of the table, in the first cycle and in the second (where the aligner and
// the slot combo no longer stand as the run found them): seeking there from elsewhere
// in the cycle gives the dump that playing there gives, and one more step played from
// there gives the dump of the next step, so the engine's own memory came back too.
TEST(Playback, SeekingToAnyStepEqualsPlayingThere) {
    const int cycle = motion::CycleTicks();
    ASSERT_EQ(cycle, 1091);
    for (int c : {0, 1}) {
        SCOPED_TRACE("cycle " + std::to_string(c + 1));
        // The reference: the dump at the first tick of every step, played straight.
        Window played;
        played.form->Tkb_ALG_Angle->SetPosition(40);  // the run finds the aligner turned
        played.Start();
        played.Fire(c * cycle);
        std::vector<Everything> atStep;
        for (int step = 0; step <= motion::kLastStep + 1; ++step) {
            ASSERT_EQ(played.form->State.AnimStep, step % (motion::kLastStep + 1));
            ASSERT_EQ(played.form->State.AnimTick, 0);
            atStep.push_back(EverythingOf(*played.tool));
            played.Fire(motion::StepTicks(step % (motion::kLastStep + 1)));
        }

        Window seeking;
        seeking.form->Tkb_ALG_Angle->SetPosition(40);
        seeking.Start();
        seeking.Fire(c * cycle + 700);  // somewhere in step 64
        ASSERT_TRUE(playback::Pause(*seeking.tool));  // each seek below starts from a held run
        for (int step = 0; step <= motion::kLastStep; ++step) {
            SCOPED_TRACE("step " + std::to_string(step + 1));
            ASSERT_TRUE(playback::Seek(*seeking.tool, step));
            ASSERT_TRUE(playback::Resume(*seeking.tool));  // the reference plays: its timer is on
            EXPECT_EQ(FirstDifference(atStep[step], EverythingOf(*seeking.tool)), "");
            seeking.Fire(motion::StepTicks(step));
            EXPECT_EQ(FirstDifference(atStep[step + 1], EverythingOf(*seeking.tool)), "");
            ASSERT_TRUE(playback::Pause(*seeking.tool));
        }
    }
}

// A frame asks the view for its context first: that is what is counted here.
TEST(Playback, ASeekDrawsOnceAtTheEndAndNothingOnTheWay) {
    struct CountingView : Surface {
        int presented = 0;
        bool CreateContext() override { return false; }
        void DestroyContext() override {}
        bool MakeCurrent() override {
            ++presented;
            return false;
        }
        void Release() override {}
        void Present() override {}
        int Width() const override { return 1; }
        int Height() const override { return 1; }
    } view;
    VirtualTimerHost clock;
    FormEnvironment env;
    env.Timers = &clock;
    env.View = &view;
    Tool tool(env);
    TForm1& f = tool.Panel();
    f.OnCreate(&f);
    f.OnShow(&f);
    f.Btn_AnimationStart->Click();
    const int before = view.presented;
    ASSERT_TRUE(playback::Seek(tool, 90));
    EXPECT_EQ(view.presented, before + 1);
    EXPECT_FALSE(f.DrawingSuspended());
    EXPECT_EQ(f.State.AnimStep, 90);
}

TEST(Playback, SeekRefusesAStepOutsideTheTable) {
    Window w;
    std::string why;
    EXPECT_FALSE(playback::Seek(*w.tool, motion::kLastStep + 1, &why));
    EXPECT_FALSE(playback::Seek(*w.tool, -1, &why));
    EXPECT_NE(why.find("1 to 101"), std::string::npos) << why;
    EXPECT_FALSE(w.form->State.AnimRunning);  // nothing started
}

// Ticks played per firing of Tim_Animation at each speed, with and without x2 (which
// halves the interval and so doubles the firings): 20 firings a second at speed 1.
TEST(Playback, SpeedsPlayTheirShareOfTicksPerFiring) {
    struct Row {
        const char* name;
        int quarters;
        bool x2;
        int ticksPerSecond;
    };
    const Row rows[] = {
        {"1/4", 1, false, 5},  {"1/2", 2, false, 10}, {"1", 4, false, 20},  {"2", 8, false, 40}, {"4", 16, false, 80},
        {"1/4 x2", 1, true, 10}, {"1 x2", 4, true, 40}, {"4 x2", 16, true, 160},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        Window w;
        w.form->Chk_x2->SetChecked(r.x2);
        EXPECT_EQ(w.form->Tim_Animation->Interval(), r.x2 ? 25 : 50);  // as specified, whatever the speed
        ASSERT_TRUE(playback::SetSpeed(*w.tool, r.quarters));
        w.Start();
        w.clock.Advance(1000);
        EXPECT_EQ(w.form->Playback.Ticks, r.ticksPerSecond);
        EXPECT_EQ(w.form->Tim_Animation->Interval(), r.x2 ? 25 : 50);
    }
    Window w;
    std::string why;
    EXPECT_FALSE(playback::SetSpeed(*w.tool, 3, &why));
    EXPECT_EQ(w.form->Playback.SpeedQuarters, 4);
}

TEST(Playback, StepsPlayOneTickOrTheRestOfTheStep) {
    Window w;
    playback::StepTick(*w.tool);  // no run yet: one starts, held, and plays its first tick
    EXPECT_TRUE(playback::Paused(*w.tool));
    EXPECT_EQ(w.form->Playback.Ticks, 1);
    EXPECT_EQ(w.form->State.AnimTick, 1);
    playback::StepToNextStep(*w.tool);
    EXPECT_EQ(w.form->State.AnimStep, 1);
    EXPECT_EQ(w.form->State.AnimTick, 0);
    EXPECT_EQ(w.form->Playback.Ticks, 11);

    // Step 65 ends itself after one tick.
    ASSERT_TRUE(playback::Seek(*w.tool, 65));
    playback::StepToNextStep(*w.tool);
    EXPECT_EQ(w.form->State.AnimStep, 66);
    EXPECT_EQ(w.form->Playback.Ticks, motion::StepStartTick(66));

    // Over the end of the table into the next cycle and slot.
    ASSERT_TRUE(playback::Seek(*w.tool, motion::kLastStep));
    playback::StepToNextStep(*w.tool);
    EXPECT_EQ(w.form->State.AnimStep, 0);
    EXPECT_EQ(w.form->State.AnimSlot, 1);
    EXPECT_EQ(playback::Caption(*w.tool).rfind("Step 1/101 · ", 0), 0u) << playback::Caption(*w.tool);
    EXPECT_NE(playback::Caption(*w.tool).find("slot 2/25 · cycle 2"), std::string::npos) << playback::Caption(*w.tool);

    // A step while playing holds the run first.
    ASSERT_TRUE(playback::Resume(*w.tool));
    playback::StepTick(*w.tool);
    EXPECT_TRUE(playback::Paused(*w.tool));
}

TEST(Playback, TheCaptionNamesTheStepSlotAndCycleAndTheRobotTestPhase) {
    Window w;
    EXPECT_EQ(playback::Caption(*w.tool), "");
    w.Start();
    ASSERT_TRUE(playback::Seek(*w.tool, 27));
    EXPECT_EQ(playback::Caption(*w.tool),
              "Step 28/101 · VAC robot reaches into L/L1 · aligner turns wafer B · slot 1/25 · cycle 1");
    w.form->Btn_RBT_Test->Click();
    w.clock.Advance(50 * 11 * 2);  // two phases of the robot test
    EXPECT_NE(playback::Caption(*w.tool).find("  |  Robot test · phase 3/8 · retracts carrying a wafer"),
              std::string::npos)
        << playback::Caption(*w.tool);
}

// The caption table is read against the step table: one row per step, in order, each
// with words of its own.
TEST(StepCaptions, OneRowPerStepInOrder) {
    const motion::StepCaptionRow* rows = motion::StepCaptionRows();
    for (int step = 0; step <= motion::kLastStep; ++step) {
        SCOPED_TRACE(step);
        EXPECT_EQ(rows[step].step, step);
        EXPECT_EQ(motion::TransferSteps()[step].number, step);
        EXPECT_GT(std::string(rows[step].text).size(), 8u);
    }
    EXPECT_STREQ(motion::StepCaption(motion::kLastStep + 1), "");
    EXPECT_EQ(motion::StepStartTick(motion::kLastStep + 1), motion::CycleTicks());

    // Tick counts to positions and back.
    for (std::int64_t t : {0, 10, 11, 714, 1090, 1091, 5000}) {
        const motion::TransferPosition p = motion::PositionAfter(t);
        EXPECT_EQ(p.Cycle * motion::CycleTicks() + motion::StepStartTick(p.Step) + p.Tick, t) << t;
        EXPECT_LT(p.Tick, motion::StepTicks(p.Step)) << t;
    }
}

}  // namespace
