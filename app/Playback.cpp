// The playback controls of the transfer: pause, single ticks and steps, seek, speed and
// the status line. Everything goes through the run's own state and timer; see
// app/Playback.h for what each keeps of the specified behaviour.
#include "app/Playback.h"

#include <algorithm>
#include <iterator>

#include "app/Form1.h"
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
void StartPaused(TForm1& f) {
    f.Btn_AnimationStart->Click();
    f.Tim_Animation->SetEnabled(false);
}

// Runs until the run's first tick of the next step is due, and shows that once.
void FinishStep(TForm1& f) {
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

bool Running(const TForm1& f) { return f.State.AnimRunning; }

bool Paused(const TForm1& f) { return f.State.AnimRunning && !f.Tim_Animation->Enabled(); }

bool Pause(TForm1& f, std::string* why) {
    if (!Running(f)) return Say(why, "the transfer is not running (Btn_AnimationStart starts it)"), false;
    if (Paused(f)) return Say(why, "the transfer is already paused"), false;
    f.Tim_Animation->SetEnabled(false);
    return true;
}

bool Resume(TForm1& f, std::string* why) {
    if (!Running(f)) return Say(why, "the transfer is not running (Btn_AnimationStart starts it)"), false;
    if (!Paused(f)) return Say(why, "the transfer is not paused"), false;
    f.Tim_Animation->SetEnabled(true);
    return true;
}

void PlayPause(TForm1& f) {
    if (!Running(f)) {
        f.Btn_AnimationStart->Click();
    } else if (Paused(f)) {
        Resume(f);
    } else {
        Pause(f);
    }
}

void StepTick(TForm1& f) {
    if (!Running(f)) StartPaused(f);
    Pause(f);
    f.AnimationStep();
}

void StepToNextStep(TForm1& f) {
    if (!Running(f)) StartPaused(f);
    Pause(f);
    FinishStep(f);
}

bool Seek(TForm1& f, int step, std::string* why) {
    if (step < 0 || step > motion::kLastStep) return Say(why, "no such step: the table has steps 1 to 101"), false;
    if (!Running(f)) StartPaused(f);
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

bool SetSpeed(TForm1& f, int quarters, std::string* why) {
    if (std::find(std::begin(kSpeedQuarters), std::end(kSpeedQuarters), quarters) == std::end(kSpeedQuarters))
        return Say(why, "the speed is one of 1/4, 1/2, 1, 2 and 4"), false;
    if (f.Playback.SpeedQuarters == quarters) return true;
    f.Playback.SpeedQuarters = quarters;
    f.Playback.Credit = 0;  // a new speed starts on a whole tick
    return true;
}

int StepNumber(const TForm1& f) { return f.State.AnimStep + 1; }

std::string Caption(const TForm1& f) {
    std::string line;
    if (f.State.AnimRunning)
        line = motion::TransferCaption(f.State.AnimStep, f.State.AnimSlot, motion::PositionAfter(f.Playback.Ticks).Cycle);
    if (f.State.RbtTestRunning) {
        if (!line.empty()) line += "  |  ";
        line += "Robot test · phase " + std::to_string(f.State.RbtTestPhase + 1) + "/" +
                std::to_string(motion::kRobotTestPhases) + " · " + motion::RobotTestPhaseName(f.State.RbtTestPhase);
    }
    return line;
}

}  // namespace playback
