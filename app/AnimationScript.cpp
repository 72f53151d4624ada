// The transfer script: one FOUP slot s of both load ports per cycle. Wafer A goes
// LP1 -> aligner -> load lock -> PM1 and back to LP1; wafer B the same with LP2 and
// PM2. Each row is a step, its actions in the order they run on a tick. Mute .. Unmute
// encloses writes made with SuppressEvents set; the write after Unmute draws them.
#include "app/AnimationScript.h"

namespace script {
namespace {

using A = AtmRow;
using V = VacRow;

// The values are the Axis enumerators themselves, so their numbers follow the order of a robot's
// StepMotion slots.
constexpr Axis R1 = Axis::R1, T = Axis::T, Z = Axis::Z, X = Axis::X;

// Ticks: "t = 10" is At(10), "t 6..9" At(6, 9), "t >= 5" From(5).
constexpr Ticks At(int t) { return {t, t}; }
constexpr Ticks At(int first, int last) { return {first, last}; }
// Both ends count, so From(5) covers ticks 5 to 10, six of a full step's eleven. Its action runs
// again on each of them, so it has to set a state, not toggle one.
constexpr Ticks From(int t) { return {t, kLastTick}; }
constexpr Ticks Every{0, kLastTick};

// The hand level at the chosen slot: Slot(LP1, Ret, Dn) and so on.
enum Port { LP1, LP2 };
enum Reach { Ret, Ext };
enum Level { Dn, Up };
// Lets Atm take a teach row or a Slot point at either end. Both constructors must stay implicit,
// or mixed rows such as Atm(Z, A::Home, Slot(LP1, Ret, Dn)) stop compiling.
struct AtmEnd {
    Point p;
    AtmEnd(AtmRow row) : p{static_cast<int>(row)} {}
    AtmEnd(Point slot) : p(slot) {}
};
// Row 0 is only a filler here. Slot(LP2, Ext, Up) becomes {0, true, 1, true, true}, which
// describes a level and not a height: the script is built once but serves another slot each cycle,
// so the height can only be worked out while the step runs.
Point Slot(Port port, Reach reach, Level level) { return {0, true, port, reach == Ext, level == Up}; }

// Rows become combo item numbers: A::ALG_RetUp is 9, after Home and the eight load-port rows.
// Inserting an enumerator shifts those behind it, so the enum and the combo's items must change
// together.
Action Atm(Axis axis, AtmEnd from, AtmEnd to) {
    Action a{Op::Move, Every};
    a.robot = Robot::Atm;
    a.axis = axis;
    a.from = from.p;
    a.to = to.p;
    return a;
}
// Takes VAC rows only, so an ATM row does not compile here. After the cast the numbers overlap:
// V::PM1_RetDn and A::LP2_RetDn are both 6, and the robot field alone tells them apart.
Action Vac(Axis axis, VacRow from, VacRow to) {
    Action a{Op::Move, Every};
    a.robot = Robot::Vac;
    a.axis = axis;
    a.from = {static_cast<int>(from)};
    a.to = {static_cast<int>(to)};
    return a;
}

// Mute and Unmute run on every tick and come in pairs within a row. Each pair in the table has a
// write after it; a pair at the end of a row would leave its changes undrawn.
const Action Mute{Op::MuteOn, Every};
const Action Unmute{Op::MuteOff, Every};

// Valves and lift pins: an item over a first window, another over a second one.
constexpr auto DV = &TForm1::Cmb_LL1_DV;
// These are pointers to members, so the table is tied to no window. GV2 has no name here because
// no row moves it.
constexpr auto GV1 = &TForm1::Cmb_TM_GV1;
constexpr auto GV3 = &TForm1::Cmb_TM_GV3;
constexpr auto GV4 = &TForm1::Cmb_TM_GV4;
constexpr auto PM1Pins = &TForm1::Cmb_PM1_Pin;
constexpr auto PM2Pins = &TForm1::Cmb_PM2_Pin;
constexpr int Open = kValveOpen, Close = kValveClose, Moving = kValveMoving;
constexpr int PinUp = kPinUp, PinMid = kPinMid, PinDown = kPinDown;

// A tick in neither window leaves the combo alone. With At(6, 9), Moving, At(10), Open, nothing
// happens on ticks 0 to 5, the valve shows as moving on 6 to 9 and is open on 10.
Action Item(TComboBox* TForm1::*combo, Ticks when, int item, Ticks thenWhen, int thenItem) {
    Action a{Op::Item, when};
    a.combo = combo;
    a.item = item;
    // Actions that skip this keep the default window {1, 0}, whose first tick lies after its last,
    // so Has is false for every tick.
    a.thenWhen = thenWhen;
    a.thenItem = thenItem;
    return a;
}

constexpr auto AtmPos = &TForm1::Cmb_RBT1_Pos;
constexpr auto VacPos = &TForm1::Cmb_RBT2_Pos;

// The combo changes without its handler running, so a later action in the row must act on the
// choice: ApplyPose in step 0, Redraw in step 1.
Action Select(TComboBox* TForm1::*combo, int item, Ticks when) {
    Action a{Op::Select, when};
    a.combo = combo;
    a.item = item;
    return a;
}
Action ApplyPose(TComboBox* TForm1::*combo, Ticks when) {
    Action a{Op::ApplyPose, when};
    a.combo = combo;
    return a;
}
// Carries no slot number, as the same rows serve every cycle. In step 1 it must stay ahead of the
// Z move to Slot(LP1, Ret, Dn), whose height depends on the combo set here.
Action SelectServedSlot(Ticks when) { return {Op::SelectSlot, when}; }
Action Redraw(Ticks when) { return {Op::Redraw, when}; }

// The script has no wafer objects: a wafer is wherever a box is checked or a FOUP slot is filled.
// Each handover is therefore two writes in the same window, and dropping one would duplicate or
// lose the wafer.
constexpr auto AtmWafer = &TForm1::Chk_RBT1_R1_Wafer;
constexpr auto VacWafer = &TForm1::Chk_RBT2_R1_Wafer;
constexpr auto AlgWafer = &TForm1::Chk_ALG_Wafer;
constexpr auto LL1Wafer = &TForm1::Chk_LL1_Wafer1;
constexpr auto PM1Wafer = &TForm1::Chk_PM1_Wafer;
constexpr auto PM2Wafer = &TForm1::Chk_PM2_Wafer;
constexpr auto PM1Plasma = &TForm1::Chk_PM1_Plasma;
constexpr auto PM2Plasma = &TForm1::Chk_PM2_Plasma;
constexpr auto LP1Dock = &TForm1::Chk_LP1_Dock;

Action Box(TCheckBox* TForm1::*box, bool on, Ticks when) {
    Action a{Op::Box, when};
    a.box = box;
    a.on = on;
    return a;
}
Action On(TCheckBox* TForm1::*box, Ticks when) { return Box(box, true, when); }
Action Off(TCheckBox* TForm1::*box, Ticks when) { return Box(box, false, when); }

// The on field holds present. All four rows that change a slot follow it with a wafer box write in
// the same window, since the slot alone would not show.
Action FoupSlot(Port port, bool present, Ticks when) {
    Action a{Op::FoupSlot, when};
    a.port = port;
    a.on = present;
    return a;
}
Action SlotEmpty(Port port, Ticks when) { return FoupSlot(port, false, when); }
Action SlotPresent(Port port, Ticks when) { return FoupSlot(port, true, when); }

const Action AlgSweep{Op::AlgSweep, Every};
// Active from tick 0, so its step lasts one tick instead of eleven. Steps 65 and 83 use it between
// the VAC robot's turn to the load lock and its reach inside.
const Action OneTick{Op::EndStep, Every};

// clang-format off
std::vector<Step> Build() {
    // A row's place is its step number, so an idle step keeps an empty row, and inserting one
    // means renumbering the rest and kLastStep. The load lock's two doors are never open together:
    // DV closes in step 19, GV1 opens in 25 and closes in 30, DV opens again in 35, and so on to
    // 96. In the same way GV1, GV3 and GV4 take turns: in step 30 GV1 is closed at tick 6 and GV3
    // starts moving at tick 8. Keep both rules when shifting a window.
    return {
    {0, {Select(AtmPos, 0, At(0)), ApplyPose(AtmPos, At(0)), On(LP1Dock, At(10))}},
    {1, {Select(AtmPos, 0, At(0)), SelectServedSlot(At(0)), Off(AtmWafer, At(0)), Select(VacPos, 0, At(0)), Redraw(At(0)),
         Mute, Atm(X, A::Home, A::LP1_RetDn), Unmute, Atm(Z, A::Home, Slot(LP1, Ret, Dn))}},
    {2, {Atm(R1, A::LP1_RetDn, A::LP1_ExtDn)}},
    // The slot is emptied before the hand's wafer box draws, so the frame that stays up
    // for the rest of the tick does not show wafer A twice (the same in step 21).
    {3, {Atm(Z, Slot(LP1, Ext, Dn), Slot(LP1, Ext, Up)), SlotEmpty(LP1, From(5)), On(AtmWafer, From(5))}},
    {4, {Atm(R1, A::LP1_ExtUp, A::LP1_RetUp)}},
    {5, {Mute, Atm(T, A::LP1_RetUp, A::ALG_RetUp), Unmute, Atm(Z, Slot(LP1, Ret, Up), A::ALG_RetUp)}},
    {6, {Atm(R1, A::ALG_RetUp, A::ALG_ExtUp)}},
    {7, {Atm(Z, A::ALG_ExtUp, A::ALG_ExtDn), On(AlgWafer, From(5)), Off(AtmWafer, From(5))}},
    {8, {Atm(R1, A::ALG_ExtDn, A::ALG_RetDn)}},
    {9, {AlgSweep}},
    {10, {}},
    {11, {}},
    {12, {Atm(R1, A::ALG_RetDn, A::ALG_ExtDn)}},
    {13, {Atm(Z, A::ALG_ExtDn, A::ALG_ExtUp), On(AtmWafer, From(5)), Off(AlgWafer, From(5))}},
    {14, {Atm(R1, A::ALG_ExtUp, A::ALG_RetUp)}},
    {15, {Mute, Atm(Z, A::ALG_RetUp, A::LL1_RetUp), Unmute, Atm(T, A::ALG_RetUp, A::LL1_RetUp),
          Item(DV, At(6, 9), Moving, At(10), Open)}},
    {16, {Atm(R1, A::LL1_RetUp, A::LL1_ExtUp)}},
    {17, {Atm(Z, A::LL1_ExtUp, A::LL1_ExtDn), On(LL1Wafer, From(5)), Off(AtmWafer, From(5))}},
    {18, {Atm(R1, A::LL1_ExtDn, A::LL1_RetDn)}},
    {19, {Item(DV, At(6, 9), Moving, At(10), Close),
          Mute, Atm(X, A::LL1_RetDn, A::LP2_RetDn), Atm(T, A::LL1_RetDn, A::LP2_RetDn), Unmute,
          Atm(Z, A::LL1_RetDn, Slot(LP2, Ret, Dn))}},
    {20, {Atm(R1, A::LP2_RetDn, A::LP2_ExtDn)}},
    {21, {Atm(Z, Slot(LP2, Ext, Dn), Slot(LP2, Ext, Up)), SlotEmpty(LP2, From(5)), On(AtmWafer, From(5))}},
    {22, {Atm(R1, A::LP2_ExtUp, A::LP2_RetUp)}},
    {23, {Mute, Atm(T, A::LP2_RetUp, A::ALG_RetUp), Atm(Z, Slot(LP2, Ret, Up), A::ALG_RetUp), Unmute,
          Atm(X, A::LP2_RetUp, A::ALG_RetUp)}},
    {24, {Atm(R1, A::ALG_RetUp, A::ALG_ExtUp)}},
    {25, {Mute, Vac(T, V::Home, V::LL1_RetDn), Vac(Z, V::Home, V::LL1_RetDn), Item(GV1, At(6, 9), Moving, At(10), Open), Unmute,
          Atm(Z, A::ALG_ExtUp, A::ALG_ExtDn), On(AlgWafer, From(5)), Off(AtmWafer, From(5))}},
    {26, {Atm(R1, A::ALG_ExtDn, A::ALG_RetDn)}},
    {27, {Mute, Vac(R1, V::LL1_RetDn, V::LL1_ExtDn), Unmute, AlgSweep}},
    {28, {Vac(Z, V::LL1_ExtDn, V::LL1_ExtUp), On(VacWafer, From(5)), Off(LL1Wafer, From(5))}},
    {29, {Vac(R1, V::LL1_ExtUp, V::LL1_RetUp)}},
    {30, {Mute, Vac(T, V::LL1_RetUp, V::PM1_RetDn), Vac(Z, V::LL1_RetUp, V::PM1_RetDn),
          Item(GV1, At(3, 5), Moving, At(6, 7), Close), Item(GV3, At(8, 9), Moving, At(10), Open), Unmute,
          Atm(R1, A::ALG_RetDn, A::ALG_ExtDn)}},
    {31, {Atm(Z, A::ALG_ExtDn, A::ALG_ExtUp), On(AtmWafer, From(5)), Off(AlgWafer, From(5))}},
    {32, {Mute, Vac(R1, V::PM1_RetDn, V::PM1_ExtDn), Unmute, Atm(R1, A::ALG_ExtUp, A::ALG_RetUp)}},
    {33, {Item(PM1Pins, At(6, 9), PinMid, At(10), PinUp), On(PM1Wafer, At(10)), Off(VacWafer, At(10)),
          Mute, Atm(Z, A::ALG_RetUp, A::LL1_RetUp), Unmute, Atm(T, A::ALG_RetUp, A::LL1_RetUp)}},
    {34, {Vac(R1, V::PM1_ExtDn, V::PM1_RetDn)}},
    {35, {Item(PM1Pins, At(6, 9), PinMid, At(10), PinDown), Item(GV3, At(6, 9), Moving, At(10), Close),
          Item(DV, At(6, 9), Moving, At(10), Open)}},
    {36, {On(PM1Plasma, At(0)), Atm(R1, A::LL1_RetUp, A::LL1_ExtUp)}},
    {37, {Atm(Z, A::LL1_ExtUp, A::LL1_ExtDn), On(LL1Wafer, From(5)), Off(AtmWafer, From(5))}},
    {38, {Atm(R1, A::LL1_ExtDn, A::LL1_RetDn)}},
    {39, {Item(DV, At(6, 9), Moving, At(10), Close)}},
    {40, {}},
    {41, {}},
    {42, {}},
    {43, {}},
    {44, {}},
    {45, {Mute, Vac(T, V::Home, V::LL1_RetDn), Unmute, Vac(Z, V::Home, V::LL1_RetDn),
          Item(GV1, At(6, 9), Moving, At(10), Open)}},
    {46, {}},
    {47, {Vac(R1, V::LL1_RetDn, V::LL1_ExtDn)}},
    {48, {Vac(Z, V::LL1_ExtDn, V::LL1_ExtUp), On(VacWafer, From(5)), Off(LL1Wafer, From(5))}},
    {49, {Vac(R1, V::LL1_ExtUp, V::LL1_RetUp)}},
    {50, {Mute, Vac(T, V::LL1_RetUp, V::PM2_RetDn), Unmute, Vac(Z, V::LL1_RetUp, V::PM2_RetDn),
          Item(GV1, At(3, 5), Moving, At(6, 7), Close), Item(GV4, At(8, 9), Moving, At(10), Open)}},
    {51, {}},
    {52, {Vac(R1, V::PM2_RetDn, V::PM2_ExtDn)}},
    {53, {Item(PM2Pins, At(6, 9), PinMid, At(10), PinUp), On(PM2Wafer, At(10)), Off(VacWafer, At(10))}},
    {54, {Vac(R1, V::PM2_ExtDn, V::PM2_RetDn)}},
    {55, {Item(PM2Pins, At(6, 9), PinMid, At(10), PinDown), Item(GV4, At(6, 9), Moving, At(10), Close)}},
    {56, {On(PM2Plasma, At(0))}},
    {57, {}},
    {58, {}},
    {59, {Off(PM1Plasma, Every)}},
    {60, {Mute, Vac(T, V::PM2_RetDn, V::PM1_RetDn), Unmute, Vac(Z, V::PM2_RetDn, V::PM1_RetDn),
          Item(PM1Pins, At(6, 9), PinMid, At(10), PinUp), Item(GV3, At(6, 9), Moving, At(10), Open)}},
    {61, {Vac(R1, V::PM1_RetDn, V::PM1_ExtDn)}},
    {62, {Item(PM1Pins, At(6, 9), PinMid, At(10), PinDown), On(VacWafer, From(6)), Off(PM1Wafer, From(6))}},
    {63, {Vac(R1, V::PM1_ExtDn, V::PM1_RetDn)}},
    {64, {Mute, Vac(T, V::PM1_RetDn, V::LL1_RetUp), Unmute, Vac(Z, V::PM1_RetDn, V::LL1_RetUp),
          Item(GV3, At(3, 5), Moving, At(6, 7), Close), Item(GV1, At(8, 9), Moving, At(10), Open)}},
    {65, {OneTick}},
    {66, {Vac(R1, V::LL1_RetUp, V::LL1_ExtUp)}},
    {67, {Vac(Z, V::LL1_ExtUp, V::LL1_ExtDn), On(LL1Wafer, From(5)), Off(VacWafer, From(5))}},
    {68, {Vac(R1, V::LL1_ExtDn, V::LL1_RetDn)}},
    {69, {Vac(Z, V::LL1_ExtDn, V::Home), Item(GV1, At(6, 9), Moving, At(10), Close)}},
    {70, {}},
    {71, {}},
    {72, {}},
    {73, {}},
    {74, {Item(DV, At(6, 9), Moving, At(10), Open)}},
    {75, {Atm(R1, A::LL1_RetDn, A::LL1_ExtDn)}},
    {76, {Atm(Z, A::LL1_ExtDn, A::LL1_ExtUp), On(AtmWafer, From(5)), Off(LL1Wafer, From(5))}},
    {77, {Atm(R1, A::LL1_ExtUp, A::LL1_RetUp), Off(PM2Plasma, Every)}},
    {78, {Mute, Atm(X, A::LL1_RetUp, A::LP1_RetDn), Atm(T, A::LL1_RetUp, A::LP1_RetDn),
          Atm(Z, A::LL1_RetUp, Slot(LP1, Ret, Up)), Item(DV, At(6, 9), Moving, At(10), Close),
          Vac(T, V::Home, V::PM2_RetDn), Unmute,
          Vac(Z, V::Home, V::PM2_RetDn), Item(PM2Pins, At(6, 9), PinMid, At(10), PinUp),
          Item(GV4, At(6, 9), Moving, At(10), Open)}},
    {79, {Mute, Atm(R1, A::LP1_RetUp, A::LP1_ExtUp), Unmute, Vac(R1, V::PM2_RetDn, V::PM2_ExtDn)}},
    {80, {Atm(Z, Slot(LP1, Ext, Up), Slot(LP1, Ext, Dn)), SlotPresent(LP1, From(5)), Off(AtmWafer, From(5)),
          Item(PM2Pins, At(6, 9), PinMid, At(10), PinDown), On(VacWafer, From(6)), Off(PM2Wafer, From(6))}},
    {81, {Mute, Atm(R1, A::LP1_ExtDn, A::LP1_RetDn), Unmute, Vac(R1, V::PM2_ExtDn, V::PM2_RetDn)}},
    {82, {Mute, Atm(Z, Slot(LP1, Ret, Dn), A::Home), Atm(X, A::LP1_RetDn, A::Home), Vac(T, V::PM2_RetDn, V::LL1_RetUp), Unmute,
          Vac(Z, V::PM2_RetDn, V::LL1_RetUp),
          Item(GV4, At(3, 5), Moving, At(6, 7), Close), Item(GV1, At(8, 9), Moving, At(10), Open)}},
    {83, {OneTick}},
    {84, {Vac(R1, V::LL1_RetUp, V::LL1_ExtUp)}},
    {85, {Vac(Z, V::LL1_ExtUp, V::LL1_ExtDn), On(LL1Wafer, From(5)), Off(VacWafer, From(5))}},
    {86, {Vac(R1, V::LL1_ExtDn, V::LL1_RetDn)}},
    {87, {Vac(Z, V::LL1_ExtDn, V::Home), Item(GV1, At(6, 9), Moving, At(10), Close)}},
    {88, {}},
    {89, {}},
    {90, {}},
    {91, {}},
    {92, {Mute, Atm(X, A::Home, A::LL1_RetDn), Atm(T, A::Home, A::LL1_RetDn), Unmute, Atm(Z, A::Home, A::LL1_RetDn),
          Item(DV, At(6, 9), Moving, At(10), Open)}},
    {93, {Atm(R1, A::LL1_RetDn, A::LL1_ExtDn)}},
    {94, {Atm(Z, A::LL1_ExtDn, A::LL1_ExtUp), On(AtmWafer, From(5)), Off(LL1Wafer, From(5))}},
    {95, {Atm(R1, A::LL1_ExtUp, A::LL1_RetUp)}},
    {96, {Mute, Atm(X, A::LL1_RetUp, A::LP2_RetDn), Atm(T, A::LL1_RetUp, A::LP2_RetDn), Unmute,
          Atm(Z, A::LL1_RetUp, Slot(LP2, Ret, Up)), Item(DV, At(6, 9), Moving, At(10), Close)}},
    {97, {Atm(R1, A::LP2_RetUp, A::LP2_ExtUp)}},
    {98, {Atm(Z, Slot(LP2, Ext, Up), Slot(LP2, Ext, Dn)), SlotPresent(LP2, From(5)), Off(AtmWafer, From(5))}},
    {99, {Atm(R1, A::LP2_ExtDn, A::LP2_RetDn)}},
    {100, {Mute, Atm(Z, Slot(LP2, Ret, Dn), A::Home), Unmute, Atm(X, A::LP2_RetDn, A::Home)}},
    };
}
// clang-format on

}  // namespace

const std::vector<Step>& TransferScript() {
    // Built on the first call and kept until the program ends, so callers may hold the reference.
    // The rows are const and shared, so progress through the steps has to be kept elsewhere.
    static const std::vector<Step> steps = Build();
    return steps;
}

}  // namespace script
