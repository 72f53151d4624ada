// The robot test: the ATM robot extends, lifts, retracts with a wafer, travels and
// turns, puts the wafer down and comes back, over and over, while the 3D text bobs.
// Its button is kept hidden; the handlers still belong to the window.
#include <cmath>
#include <numbers>

#include "app/Form1.h"

namespace {

constexpr int kLastTick = 10;   // a phase runs ticks 0..10
constexpr int kPhaseCount = 8;

// A bar driven from one position to another over a phase, in whole track-bar units.
struct Ramp {
    TTrackBar* TForm1::*bar = nullptr;
    int from = 0, to = 0;
};

enum class Wafer { Keep, On, Off };  // the ATM wafer box, set on every tick of the phase

struct Phase {
    Wafer wafer;
    Ramp ramps[2];  // in the order they are set; an empty one has no bar
};

constexpr auto R1 = &TForm1::Tkb_RBT1_R1Axis;
constexpr auto Z = &TForm1::Tkb_RBT1_ZAxis;
constexpr auto T = &TForm1::Tkb_RBT1_TAxis;
constexpr auto X = &TForm1::Tkb_RBT1_XAxis;

// clang-format off
constexpr Phase kPhases[kPhaseCount] = {
    {Wafer::Keep, {{R1, 0, 100}}},                    // 0 extends
    {Wafer::Keep, {{Z, 0, 200}}},                     // 1 lifts
    {Wafer::On,   {{R1, 100, 0}}},                    // 2 retracts carrying a wafer
    {Wafer::Keep, {{X, 0, 200}, {T, 0, 1800}}},       // 3 travels and turns
    {Wafer::Keep, {{R1, 0, 100}}},                    // 4 extends
    {Wafer::Keep, {{Z, 200, 0}}},                     // 5 lowers
    {Wafer::Off,  {{R1, 100, 0}}},                    // 6 retracts empty
    {Wafer::Keep, {{X, 200, 0}, {T, 1800, 0}}},       // 7 travels and turns back
};
// clang-format on

}  // namespace

void TForm1::Btn_RBT_TestClick(TObject*) {
    RbtTestRunning = !RbtTestRunning;
    Btn_RBT_Test->SetCaption(RbtTestRunning ? "RBT Test Stop" : "RBT Test Start");
    if (RbtTestRunning) {
        for (TTrackBar* bar : {Tkb_RBT1_R1Axis, Tkb_RBT1_R2Axis, Tkb_RBT1_ZAxis, Tkb_RBT1_TAxis, Tkb_RBT1_XAxis}) bar->SetPosition(0);
        Chk_RBT1_R1_Wafer->SetChecked(false);
        Chk_RBT1_R2_Wafer->SetChecked(false);
        for (TTrackBar* bar : {Tkb_RBT2_R1Axis, Tkb_RBT2_R2Axis, Tkb_RBT2_ZAxis, Tkb_RBT2_TAxis, Tkb_RBT2_XAxis}) bar->SetPosition(0);
        Chk_RBT2_R1_Wafer->SetChecked(false);
        Chk_RBT2_R2_Wafer->SetChecked(false);
        RbtTestPhase = 0;
        RbtTestTick = 0;
    }
    Tim_RBT_Test->SetEnabled(RbtTestRunning);
}

void TForm1::Tim_RBT_TestTimer(TObject*) {
    const int k = RbtTestTick;
    const Phase& phase = kPhases[RbtTestPhase];
    if (phase.wafer != Wafer::Keep) Chk_RBT1_R1_Wafer->SetChecked(phase.wafer == Wafer::On);
    for (const Ramp& r : phase.ramps)
        if (r.bar) (this->*r.bar)->SetPosition(r.from + k * (r.to - r.from) / kLastTick);

    // One full bob of the text per phase.
    const double degrees = k * 360 / kLastTick;
    TextVibrateOffset = static_cast<float>(std::sin(degrees * std::numbers::pi / 180.0) * 0.01);

    if (++RbtTestTick > kLastTick) {
        RbtTestTick = 0;
        if (++RbtTestPhase >= kPhaseCount) RbtTestPhase = 0;
    }
    TurnViewIfRotating();
}
