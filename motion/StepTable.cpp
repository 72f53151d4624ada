// The transfer's step table: one FOUP slot s of both load ports per cycle. Wafer A goes
// LP1 -> aligner -> load lock -> PM1 and back to LP1; wafer B the same with LP2 and
// PM2. Each row is a step, its actions in the order they run on a tick. Mute .. Unmute
// encloses writes made with SuppressEvents set; the write after Unmute draws them.
#include "motion/Transfer.h"

namespace motion {
namespace {

// Short names so that a row reads Atm(X, ...). motion/RobotTest.cpp has functions with these
// names; both sets sit in unnamed namespaces, so they do not clash.
constexpr Axis R1 = Axis::R1, T = Axis::T, Z = Axis::Z, X = Axis::X;

// Ticks: "t = 10" is At(10), "t 6..9" At(6, 9), "t >= 5" From(5).
constexpr Ticks At(int t) { return {t, t}; }
// Both ends count: At(6, 9) covers the four ticks 6, 7, 8 and 9.
constexpr Ticks At(int first, int last) { return {first, last}; }
// Runs to the end of the step: From(5) covers ticks 5 to 10, so an action given it applies on six
// ticks, not once.
constexpr Ticks From(int t) { return {t, kLastTick}; }
constexpr Ticks Every{0, kLastTick};

// The hand level at the chosen slot: Slot(LP1, Ret, Dn) and so on.
enum Port { LP1, LP2 };
// Slot turns this and Level into the two flags of a Point by comparing with Ext and Up.
enum Reach { Ret, Ext };
enum Level { Dn, Up };
// An end of an ATM motion: a teach row by its combo item ("LP1-Ret(Dn)"), checked when
// compiled, or a slot level.
struct AtmEnd {
    Point p;
    // Left implicit so that a row can give a plain string. Being consteval, it needs a name known
    // to the compiler; one built at run time does not compile. Slot levels come in through the
    // other constructor.
    consteval AtmEnd(const char* item) : p{AtmRow(item)} {}
    AtmEnd(Point slot) : p(slot) {}
};
// Takes teach rows only: slot levels belong to the ATM robot, which alone reaches into the load
// ports, so there is no constructor from a Point.
struct VacEnd {
    Point p;
    consteval VacEnd(const char* item) : p{VacRow(item)} {}
};
// Holds no height, only which port, whether the hand is extended and whether it is up. The table
// is built once and serves every slot, so the height cannot be fixed here.
Point Slot(Port port, Reach reach, Level level) { return {0, true, port, reach == Ext, level == Up}; }

// A move spans the whole step and names both of its ends, so neither is taken from where the axis
// stands. Rows therefore have to chain by hand: step 16 extends from "L/L1-Ret(Up)" to
// "L/L1-Ext(Up)", step 17 lowers from there to "L/L1-Ext(Dn)", and step 18 withdraws from that.
// When one end changes, check the rows before and after it.
Action Atm(Axis axis, AtmEnd from, AtmEnd to) {
    Action a{Op::Move, Every};
    a.robot = Robot::Atm;
    a.axis = axis;
    a.from = from.p;
    a.to = to.p;
    return a;
}
// The same for the vacuum robot. Its moves may share a row with those of the ATM robot, as in step
// 30, because each action carries its own robot.
Action Vac(Axis axis, VacEnd from, VacEnd to) {
    Action a{Op::Move, Every};
    a.robot = Robot::Vac;
    a.axis = axis;
    a.from = from.p;
    a.to = to.p;
    return a;
}

// Holds on every tick, as Unmute does, so the pair opens and closes within each tick. It lets
// several axes move in one tick without a drawing for each of them.
const Action Mute{Op::MuteOn, Every};
// Must be followed in the same row by a write that draws, or the muted moves stay unseen on that
// tick. In step 5 the turn is muted and the Z move after Unmute shows both. Keep such a write last
// when reordering a row.
const Action Unmute{Op::MuteOff, Every};

// Valves and lift pins: an item over a first window, another over a second one.
constexpr Combo DV = Combo::DV, GV1 = Combo::GV1, GV3 = Combo::GV3, GV4 = Combo::GV4;
constexpr Combo PM1Pins = Combo::PM1Pins, PM2Pins = Combo::PM2Pins;
constexpr int Open = kValveOpen, Close = kValveClose, Moving = kValveMoving;
// The Pin prefix keeps these apart from Up and Dn of Level. Valve and pin items are both plain
// ints, so the compiler does not notice a pin item given to a valve.
constexpr int PinUp = kPinUp, PinMid = kPinMid, PinDown = kPinDown;

// One action with two windows; on ticks outside both it has nothing to set. Item(DV, At(6, 9),
// Moving, At(10), Open) leaves the door valve as it was on ticks 0 to 5, shows it moving on 6 to 9
// and open on 10. Step 30 uses earlier windows for GV1, closed from tick 6, so that it is shut
// before GV3 starts to move on tick 8.
Action Item(Combo combo, Ticks when, int item, Ticks thenWhen, int thenItem) {
    Action a{Op::Item, when};
    a.combo = combo;
    a.item = item;
    a.thenWhen = thenWhen;
    a.thenItem = thenItem;
    return a;
}

constexpr Combo AtmPos = Combo::AtmPos, VacPos = Combo::VacPos;

// A choice made from code raises no change event, so the row has to bring about the effect itself:
// step 0 follows it with ApplyPose, step 1 with Redraw after the last choice.
Action Select(Combo combo, int item, Ticks when) {
    Action a{Op::Select, when};
    a.combo = combo;
    a.item = item;
    return a;
}
// Any combo but VacPos gives the ATM robot, so pass only the two pose combos. The action keeps the
// robot and not the item, so the Select that chooses the pose has to come before it in the row.
Action ApplyPose(Combo pose, Ticks when) {
    Action a{Op::ApplyPose, when};
    a.robot = pose == VacPos ? Robot::Vac : Robot::Atm;
    return a;
}
// Carries no slot number, since the same table serves each slot in turn.
Action SelectServedSlot(Ticks when) { return {Op::SelectSlot, when}; }
Action Redraw(Ticks when) { return {Op::Redraw, when}; }

constexpr Box AtmWafer = Box::AtmWafer, VacWafer = Box::VacWafer, AlgWafer = Box::AlgWafer, LL1Wafer = Box::LL1Wafer;
constexpr Box PM1Wafer = Box::PM1Wafer, PM2Wafer = Box::PM2Wafer, PM1Plasma = Box::PM1Plasma, PM2Plasma = Box::PM2Plasma;
constexpr Box LP1Dock = Box::LP1Dock;

// With a window such as From(5) the box is set again on each tick to the end of the step, but its
// click handler runs only when the state changes.
Action SetBox(Box box, bool on, Ticks when) {
    Action a{Op::Box, when};
    a.box = box;
    a.on = on;
    return a;
}
// A wafer has no identity here: it is one box going on and another going off, so the two belong in
// the same row with the same window. Robot lifts switch them from tick 5, midway through the Z
// move. Pins taking a wafer switch them at tick 10, when they are up; pins giving one back switch
// them from tick 6, when they start down.
Action On(Box box, Ticks when) { return SetBox(box, true, when); }
Action Off(Box box, Ticks when) { return SetBox(box, false, when); }

// The on field carries whether the wafer is present. Port is private to this file, so the action
// keeps it as a number, 0 for LP1 and 1 for LP2. The slot is not named, as with SelectServedSlot.
Action FoupSlot(Port port, bool present, Ticks when) {
    Action a{Op::FoupSlot, when};
    a.port = port;
    a.on = present;
    return a;
}
Action SlotEmpty(Port port, Ticks when) { return FoupSlot(port, false, when); }
Action SlotPresent(Port port, Ticks when) { return FoupSlot(port, true, when); }

// Covers the whole step. In step 27 it stands after Unmute, so it is also the write that shows the
// VAC robot's muted reach.
const Action AlgSweep{Op::AlgSweep, Every};
// The window is every tick, but the first one already ends the step, so steps 65 and 83 last one
// tick. StepTicks reads the same window, which keeps the tick arithmetic in step with the table.
const Action OneTick{Op::EndStep, Every};

// clang-format off
std::vector<Step> Build() {
    // Row n must stand at index n, because StepTicks looks steps up by position. Adding or
    // removing a row means renumbering the later ones and changing kLastStep and the captions with
    // it. Empty rows are not idle entries to be dropped: each lets 11 ticks pass, so steps 40 to
    // 44 give 55 ticks of processing, and PM1's plasma burns from step 36 until step 59.
    return {
    {0, {Select(AtmPos, 0, At(0)), ApplyPose(AtmPos, At(0)), On(LP1Dock, At(10))}},
    {1, {Select(AtmPos, 0, At(0)), SelectServedSlot(At(0)), Off(AtmWafer, At(0)), Select(VacPos, 0, At(0)), Redraw(At(0)),
         Mute, Atm(X, "Home", "LP1-Ret(Dn)"), Unmute, Atm(Z, "Home", Slot(LP1, Ret, Dn))}},
    {2, {Atm(R1, "LP1-Ret(Dn)", "LP1-Ext(Dn)")}},
    // The slot is emptied before the hand's wafer box draws, so the frame that stays up
    // for the rest of the tick does not show wafer A twice (the same in step 21).
    {3, {Atm(Z, Slot(LP1, Ext, Dn), Slot(LP1, Ext, Up)), SlotEmpty(LP1, From(5)), On(AtmWafer, From(5))}},
    {4, {Atm(R1, "LP1-Ext(Up)", "LP1-Ret(Up)")}},
    {5, {Mute, Atm(T, "LP1-Ret(Up)", "ALG-Ret(Up)"), Unmute, Atm(Z, Slot(LP1, Ret, Up), "ALG-Ret(Up)")}},
    {6, {Atm(R1, "ALG-Ret(Up)", "ALG-Ext(Up)")}},
    {7, {Atm(Z, "ALG-Ext(Up)", "ALG-Ext(Dn)"), On(AlgWafer, From(5)), Off(AtmWafer, From(5))}},
    {8, {Atm(R1, "ALG-Ext(Dn)", "ALG-Ret(Dn)")}},
    {9, {AlgSweep}},
    {10, {}},
    {11, {}},
    {12, {Atm(R1, "ALG-Ret(Dn)", "ALG-Ext(Dn)")}},
    {13, {Atm(Z, "ALG-Ext(Dn)", "ALG-Ext(Up)"), On(AtmWafer, From(5)), Off(AlgWafer, From(5))}},
    {14, {Atm(R1, "ALG-Ext(Up)", "ALG-Ret(Up)")}},
    {15, {Mute, Atm(Z, "ALG-Ret(Up)", "L/L1-Ret(Up)"), Unmute, Atm(T, "ALG-Ret(Up)", "L/L1-Ret(Up)"),
          Item(DV, At(6, 9), Moving, At(10), Open)}},
    {16, {Atm(R1, "L/L1-Ret(Up)", "L/L1-Ext(Up)")}},
    {17, {Atm(Z, "L/L1-Ext(Up)", "L/L1-Ext(Dn)"), On(LL1Wafer, From(5)), Off(AtmWafer, From(5))}},
    {18, {Atm(R1, "L/L1-Ext(Dn)", "L/L1-Ret(Dn)")}},
    {19, {Item(DV, At(6, 9), Moving, At(10), Close),
          Mute, Atm(X, "L/L1-Ret(Dn)", "LP2-Ret(Dn)"), Atm(T, "L/L1-Ret(Dn)", "LP2-Ret(Dn)"), Unmute,
          Atm(Z, "L/L1-Ret(Dn)", Slot(LP2, Ret, Dn))}},
    {20, {Atm(R1, "LP2-Ret(Dn)", "LP2-Ext(Dn)")}},
    {21, {Atm(Z, Slot(LP2, Ext, Dn), Slot(LP2, Ext, Up)), SlotEmpty(LP2, From(5)), On(AtmWafer, From(5))}},
    {22, {Atm(R1, "LP2-Ext(Up)", "LP2-Ret(Up)")}},
    {23, {Mute, Atm(T, "LP2-Ret(Up)", "ALG-Ret(Up)"), Atm(Z, Slot(LP2, Ret, Up), "ALG-Ret(Up)"), Unmute,
          Atm(X, "LP2-Ret(Up)", "ALG-Ret(Up)")}},
    {24, {Atm(R1, "ALG-Ret(Up)", "ALG-Ext(Up)")}},
    {25, {Mute, Vac(T, "Home", "L/L1-Ret(Dn)"), Vac(Z, "Home", "L/L1-Ret(Dn)"), Item(GV1, At(6, 9), Moving, At(10), Open), Unmute,
          Atm(Z, "ALG-Ext(Up)", "ALG-Ext(Dn)"), On(AlgWafer, From(5)), Off(AtmWafer, From(5))}},
    {26, {Atm(R1, "ALG-Ext(Dn)", "ALG-Ret(Dn)")}},
    {27, {Mute, Vac(R1, "L/L1-Ret(Dn)", "L/L1-Ext(Dn)"), Unmute, AlgSweep}},
    {28, {Vac(Z, "L/L1-Ext(Dn)", "L/L1-Ext(Up)"), On(VacWafer, From(5)), Off(LL1Wafer, From(5))}},
    {29, {Vac(R1, "L/L1-Ext(Up)", "L/L1-Ret(Up)")}},
    {30, {Mute, Vac(T, "L/L1-Ret(Up)", "PM1-Ret(Dn)"), Vac(Z, "L/L1-Ret(Up)", "PM1-Ret(Dn)"),
          Item(GV1, At(3, 5), Moving, At(6, 7), Close), Item(GV3, At(8, 9), Moving, At(10), Open), Unmute,
          Atm(R1, "ALG-Ret(Dn)", "ALG-Ext(Dn)")}},
    {31, {Atm(Z, "ALG-Ext(Dn)", "ALG-Ext(Up)"), On(AtmWafer, From(5)), Off(AlgWafer, From(5))}},
    {32, {Mute, Vac(R1, "PM1-Ret(Dn)", "PM1-Ext(Dn)"), Unmute, Atm(R1, "ALG-Ext(Up)", "ALG-Ret(Up)")}},
    {33, {Item(PM1Pins, At(6, 9), PinMid, At(10), PinUp), On(PM1Wafer, At(10)), Off(VacWafer, At(10)),
          Mute, Atm(Z, "ALG-Ret(Up)", "L/L1-Ret(Up)"), Unmute, Atm(T, "ALG-Ret(Up)", "L/L1-Ret(Up)")}},
    {34, {Vac(R1, "PM1-Ext(Dn)", "PM1-Ret(Dn)")}},
    {35, {Item(PM1Pins, At(6, 9), PinMid, At(10), PinDown), Item(GV3, At(6, 9), Moving, At(10), Close),
          Item(DV, At(6, 9), Moving, At(10), Open)}},
    {36, {On(PM1Plasma, At(0)), Atm(R1, "L/L1-Ret(Up)", "L/L1-Ext(Up)")}},
    {37, {Atm(Z, "L/L1-Ext(Up)", "L/L1-Ext(Dn)"), On(LL1Wafer, From(5)), Off(AtmWafer, From(5))}},
    {38, {Atm(R1, "L/L1-Ext(Dn)", "L/L1-Ret(Dn)")}},
    {39, {Item(DV, At(6, 9), Moving, At(10), Close)}},
    {40, {}},
    {41, {}},
    {42, {}},
    {43, {}},
    {44, {}},
    {45, {Mute, Vac(T, "Home", "L/L1-Ret(Dn)"), Unmute, Vac(Z, "Home", "L/L1-Ret(Dn)"),
          Item(GV1, At(6, 9), Moving, At(10), Open)}},
    {46, {}},
    {47, {Vac(R1, "L/L1-Ret(Dn)", "L/L1-Ext(Dn)")}},
    {48, {Vac(Z, "L/L1-Ext(Dn)", "L/L1-Ext(Up)"), On(VacWafer, From(5)), Off(LL1Wafer, From(5))}},
    {49, {Vac(R1, "L/L1-Ext(Up)", "L/L1-Ret(Up)")}},
    {50, {Mute, Vac(T, "L/L1-Ret(Up)", "PM2-Ret(Dn)"), Unmute, Vac(Z, "L/L1-Ret(Up)", "PM2-Ret(Dn)"),
          Item(GV1, At(3, 5), Moving, At(6, 7), Close), Item(GV4, At(8, 9), Moving, At(10), Open)}},
    {51, {}},
    {52, {Vac(R1, "PM2-Ret(Dn)", "PM2-Ext(Dn)")}},
    {53, {Item(PM2Pins, At(6, 9), PinMid, At(10), PinUp), On(PM2Wafer, At(10)), Off(VacWafer, At(10))}},
    {54, {Vac(R1, "PM2-Ext(Dn)", "PM2-Ret(Dn)")}},
    {55, {Item(PM2Pins, At(6, 9), PinMid, At(10), PinDown), Item(GV4, At(6, 9), Moving, At(10), Close)}},
    {56, {On(PM2Plasma, At(0))}},
    {57, {}},
    {58, {}},
    {59, {Off(PM1Plasma, Every)}},
    {60, {Mute, Vac(T, "PM2-Ret(Dn)", "PM1-Ret(Dn)"), Unmute, Vac(Z, "PM2-Ret(Dn)", "PM1-Ret(Dn)"),
          Item(PM1Pins, At(6, 9), PinMid, At(10), PinUp), Item(GV3, At(6, 9), Moving, At(10), Open)}},
    {61, {Vac(R1, "PM1-Ret(Dn)", "PM1-Ext(Dn)")}},
    {62, {Item(PM1Pins, At(6, 9), PinMid, At(10), PinDown), On(VacWafer, From(6)), Off(PM1Wafer, From(6))}},
    {63, {Vac(R1, "PM1-Ext(Dn)", "PM1-Ret(Dn)")}},
    {64, {Mute, Vac(T, "PM1-Ret(Dn)", "L/L1-Ret(Up)"), Unmute, Vac(Z, "PM1-Ret(Dn)", "L/L1-Ret(Up)"),
          Item(GV3, At(3, 5), Moving, At(6, 7), Close), Item(GV1, At(8, 9), Moving, At(10), Open)}},
    {65, {OneTick}},
    {66, {Vac(R1, "L/L1-Ret(Up)", "L/L1-Ext(Up)")}},
    {67, {Vac(Z, "L/L1-Ext(Up)", "L/L1-Ext(Dn)"), On(LL1Wafer, From(5)), Off(VacWafer, From(5))}},
    {68, {Vac(R1, "L/L1-Ext(Dn)", "L/L1-Ret(Dn)")}},
    {69, {Vac(Z, "L/L1-Ext(Dn)", "Home"), Item(GV1, At(6, 9), Moving, At(10), Close)}},
    {70, {}},
    {71, {}},
    {72, {}},
    {73, {}},
    {74, {Item(DV, At(6, 9), Moving, At(10), Open)}},
    {75, {Atm(R1, "L/L1-Ret(Dn)", "L/L1-Ext(Dn)")}},
    {76, {Atm(Z, "L/L1-Ext(Dn)", "L/L1-Ext(Up)"), On(AtmWafer, From(5)), Off(LL1Wafer, From(5))}},
    {77, {Atm(R1, "L/L1-Ext(Up)", "L/L1-Ret(Up)"), Off(PM2Plasma, Every)}},
    {78, {Mute, Atm(X, "L/L1-Ret(Up)", "LP1-Ret(Dn)"), Atm(T, "L/L1-Ret(Up)", "LP1-Ret(Dn)"),
          Atm(Z, "L/L1-Ret(Up)", Slot(LP1, Ret, Up)), Item(DV, At(6, 9), Moving, At(10), Close),
          Vac(T, "Home", "PM2-Ret(Dn)"), Unmute,
          Vac(Z, "Home", "PM2-Ret(Dn)"), Item(PM2Pins, At(6, 9), PinMid, At(10), PinUp),
          Item(GV4, At(6, 9), Moving, At(10), Open)}},
    {79, {Mute, Atm(R1, "LP1-Ret(Up)", "LP1-Ext(Up)"), Unmute, Vac(R1, "PM2-Ret(Dn)", "PM2-Ext(Dn)")}},
    {80, {Atm(Z, Slot(LP1, Ext, Up), Slot(LP1, Ext, Dn)), SlotPresent(LP1, From(5)), Off(AtmWafer, From(5)),
          Item(PM2Pins, At(6, 9), PinMid, At(10), PinDown), On(VacWafer, From(6)), Off(PM2Wafer, From(6))}},
    {81, {Mute, Atm(R1, "LP1-Ext(Dn)", "LP1-Ret(Dn)"), Unmute, Vac(R1, "PM2-Ext(Dn)", "PM2-Ret(Dn)")}},
    {82, {Mute, Atm(Z, Slot(LP1, Ret, Dn), "Home"), Atm(X, "LP1-Ret(Dn)", "Home"), Vac(T, "PM2-Ret(Dn)", "L/L1-Ret(Up)"), Unmute,
          Vac(Z, "PM2-Ret(Dn)", "L/L1-Ret(Up)"),
          Item(GV4, At(3, 5), Moving, At(6, 7), Close), Item(GV1, At(8, 9), Moving, At(10), Open)}},
    {83, {OneTick}},
    {84, {Vac(R1, "L/L1-Ret(Up)", "L/L1-Ext(Up)")}},
    {85, {Vac(Z, "L/L1-Ext(Up)", "L/L1-Ext(Dn)"), On(LL1Wafer, From(5)), Off(VacWafer, From(5))}},
    {86, {Vac(R1, "L/L1-Ext(Dn)", "L/L1-Ret(Dn)")}},
    {87, {Vac(Z, "L/L1-Ext(Dn)", "Home"), Item(GV1, At(6, 9), Moving, At(10), Close)}},
    {88, {}},
    {89, {}},
    {90, {}},
    {91, {}},
    {92, {Mute, Atm(X, "Home", "L/L1-Ret(Dn)"), Atm(T, "Home", "L/L1-Ret(Dn)"), Unmute, Atm(Z, "Home", "L/L1-Ret(Dn)"),
          Item(DV, At(6, 9), Moving, At(10), Open)}},
    {93, {Atm(R1, "L/L1-Ret(Dn)", "L/L1-Ext(Dn)")}},
    {94, {Atm(Z, "L/L1-Ext(Dn)", "L/L1-Ext(Up)"), On(AtmWafer, From(5)), Off(LL1Wafer, From(5))}},
    {95, {Atm(R1, "L/L1-Ext(Up)", "L/L1-Ret(Up)")}},
    {96, {Mute, Atm(X, "L/L1-Ret(Up)", "LP2-Ret(Dn)"), Atm(T, "L/L1-Ret(Up)", "LP2-Ret(Dn)"), Unmute,
          Atm(Z, "L/L1-Ret(Up)", Slot(LP2, Ret, Up)), Item(DV, At(6, 9), Moving, At(10), Close)}},
    {97, {Atm(R1, "LP2-Ret(Up)", "LP2-Ext(Up)")}},
    {98, {Atm(Z, Slot(LP2, Ext, Up), Slot(LP2, Ext, Dn)), SlotPresent(LP2, From(5)), Off(AtmWafer, From(5))}},
    {99, {Atm(R1, "LP2-Ext(Dn)", "LP2-Ret(Dn)")}},
    {100, {Mute, Atm(Z, Slot(LP2, Ret, Dn), "Home"), Unmute, Atm(X, "LP2-Ret(Dn)", "Home")}},
    };
}
// clang-format on

}  // namespace

// Built on the first call and kept for the rest of the program, so references into it stay valid.
// The start ticks in motion/StepCaptions.cpp are summed from it just once, which holds only
// because the table is never altered afterwards.
const std::vector<Step>& TransferSteps() {
    static const std::vector<Step> steps = Build();
    return steps;
}

}  // namespace motion
