// The playback controls of the transfer: pause, single ticks and steps, seek, speed and
// the status line. Everything goes through the run's own state and timer; see
// app/Playback.h for what each keeps of the specified behaviour.
#include "app/Playback.h"

#include <algorithm>
#include <iterator>

#include "app/Form1.h"
#include "app/Tool.h"
#include "motion/RobotTest.h"
#include "motion/StepCaptions.h"
#include "motion/Transfer.h"

namespace playback {

namespace {

constexpr int kQuartersPerTick = 4;

void Say(std::string* why, const char* text) {
    if (why) *why = text;
}

// Frames are counted but go nowhere for as long as it lives; the flag is put back
// however the scope is left.
class NoDrawing {
public:
    explicit NoDrawing(TForm1& f) : f_(f), was_(f.DrawingSuspended()) { f_.SetDrawingSuspended(true); }
    ~NoDrawing() { f_.SetDrawingSuspended(was_); }
    NoDrawing(const NoDrawing&) = delete;
    NoDrawing& operator=(const NoDrawing&) = delete;

private:
    TForm1& f_;
    bool was_;
};

// A run started the way a user starts one, then held still.
void StartPaused(Tool& t) {
    TForm1& f = t.Panel();
    f.Btn_AnimationStart->Click();
    f.Tim_Animation->SetEnabled(false);
}

// Runs until the run's first tick of the next step is due, and shows that once.
void FinishStep(Tool& t) {
    TForm1& f = t.Panel();
    {
        NoDrawing quiet(f);
        const int step = f.State.AnimStep;
        do {
            f.TransferTick();
        } while (f.State.AnimStep == step);
    }
    f.RedrawState();
}

}  // namespace

std::string SpeedName(int quarters) {
    if (quarters <= 0) return "0";
    if (quarters % kQuartersPerTick == 0) return std::to_string(quarters / kQuartersPerTick);
    return "1/" + std::to_string(kQuartersPerTick / quarters);
}

bool Running(const Tool& t) {
    const TForm1& f = t.Panel();
    return f.State.AnimRunning;
}

bool Paused(const Tool& t) {
    const TForm1& f = t.Panel();
    return f.State.AnimRunning && !f.Tim_Animation->Enabled();
}

bool Pause(Tool& t, std::string* why) {
    TForm1& f = t.Panel();
    if (!Running(t)) return Say(why, "the transfer is not running (Btn_AnimationStart starts it)"), false;
    if (Paused(t)) return Say(why, "the transfer is already paused"), false;
    f.Tim_Animation->SetEnabled(false);
    return true;
}

bool Resume(Tool& t, std::string* why) {
    TForm1& f = t.Panel();
    if (!Running(t)) return Say(why, "the transfer is not running (Btn_AnimationStart starts it)"), false;
    if (!Paused(t)) return Say(why, "the transfer is not paused"), false;
    f.Tim_Animation->SetEnabled(true);
    return true;
}

void PlayPause(Tool& t) {
    TForm1& f = t.Panel();
    if (!Running(t)) {
        f.Btn_AnimationStart->Click();
    } else if (Paused(t)) {
        Resume(t);
    } else {
        Pause(t);
    }
}

void StepTick(Tool& t) {
    TForm1& f = t.Panel();
    if (!Running(t)) StartPaused(t);
    Pause(t);
    f.AnimationStep();
}

void StepToNextStep(Tool& t) {
    if (!Running(t)) StartPaused(t);
    Pause(t);
    FinishStep(t);
}

bool Seek(Tool& t, int step, std::string* why) {
    TForm1& f = t.Panel();
    if (step < 0 || step > motion::kLastStep) return Say(why, "no such step: the table has steps 1 to 101"), false;
    if (!Running(t)) StartPaused(t);
    const std::int64_t cycle = motion::PositionAfter(f.Playback.Ticks).Cycle;
    const std::int64_t target = cycle * motion::CycleTicks() + motion::StepStartTick(step);
    {
        // What "Anime Start" does to the tool, then every tick up to the target, watched
        // tick by tick as playing watches them.
        NoDrawing quiet(f);
        f.RewindTracking();
        f.SettledChange([&] {
            f.Tkb_ALG_Angle->SetPosition(f.Playback.StartAlgAngle);
            f.Cmb_RBT1_Slot->SetItemIndex(f.Playback.StartAtmSlot);
            f.State.AnimStep = 0;
            f.State.AnimTick = 0;
            f.ResetAnimation();
        });
        f.Playback.Ticks = 0;
        while (f.Playback.Ticks < target) f.TransferTick();
    }
    f.RedrawState();
    return true;
}

bool SetSpeed(Tool& t, int quarters, std::string* why) {
    TForm1& f = t.Panel();
    if (std::find(std::begin(kSpeedQuarters), std::end(kSpeedQuarters), quarters) == std::end(kSpeedQuarters))
        return Say(why, "the speed is one of 1/4, 1/2, 1, 2 and 4"), false;
    if (f.Playback.SpeedQuarters == quarters) return true;
    f.Playback.SpeedQuarters = quarters;
    f.Playback.Credit = 0;  // a new speed starts on a whole tick
    return true;
}

int StepNumber(const Tool& t) {
    const TForm1& f = t.Panel();
    return f.State.AnimStep + 1;
}

std::string Caption(const Tool& t) {
    const TForm1& f = t.Panel();
    std::string line;
    if (f.State.AnimRunning)
        line =
            motion::TransferCaption(f.State.AnimStep, f.State.AnimSlot, motion::PositionAfter(f.Playback.Ticks).Cycle);
    if (f.State.RbtTestRunning) {
        if (!line.empty()) line += "  |  ";
        line += "Robot test · phase " + std::to_string(f.State.RbtTestPhase + 1) + "/" +
                std::to_string(motion::kRobotTestPhases) + " · " + motion::RobotTestPhaseName(f.State.RbtTestPhase);
    }
    return line;
}

}  // namespace playback
