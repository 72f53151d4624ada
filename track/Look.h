// What the wafer tracker and the interlocks read of the tool: one plain record, taken
// from the scene state after every settled change. Places, stations and valves are
// numbered here once; names are the ones the panel shows.
//
//   places    the 50 FOUP slots (LP1 slot 1 is place 0, LP2 slot 1 is place 25), the
//             hands of both robots (R1 and the never-drawn R2), the aligner, the load
//             lock's two stages, PM1 and PM2
//   stations  where an arm reaches: a teach row of its robot faces it retracted
//   valves    DV, GV1 .. GV4 in the order of the state's valve fields
#pragma once

#include <array>
#include <string>

#include "motion/Equipment.h"
#include "motion/Teach.h"
#include "track/Mark.h"

namespace track {

//-----------------------------------------------------------------------------
// Places
//-----------------------------------------------------------------------------

using Place = int;
constexpr Place kNowhere = -1;
constexpr int kSlots = 2 * kFoupSlotCount;
constexpr Place SlotPlace(int port, int slot) { return port * kFoupSlotCount + slot; }  // slot 0..24
constexpr Place kAtmHand = kSlots, kAtmHand2 = kSlots + 1, kVacHand = kSlots + 2, kVacHand2 = kSlots + 3,
                kAligner = kSlots + 4, kLoadLock = kSlots + 5, kLoadLock2 = kSlots + 6, kPm1 = kSlots + 7,
                kPm2 = kSlots + 8;
constexpr int kPlaces = kSlots + 9;

constexpr bool IsSlot(Place p) { return p >= 0 && p < kSlots; }
constexpr bool IsHand(Place p) { return p >= kAtmHand && p <= kVacHand2; }
constexpr int PortOf(Place p) { return IsSlot(p) ? p / kFoupSlotCount : -1; }

std::string PlaceName(Place p);   // "LP1-07", "ATM", "ATM-R2", "VAC", "VAC-R2", "ALG", "L/L1", "L/L1-2", "PM1", "PM2"; "" for none
std::string PlaceText(Place p);   // for sentences: "LP1 slot 7", otherwise the name
Place FindPlace(std::string_view name);  // kNowhere for a name that is no place

//-----------------------------------------------------------------------------
// Valves and stations
//-----------------------------------------------------------------------------

enum Valve { kNoValve = -1, kDV = 0, kGV1, kGV2, kGV3, kGV4, kValves };
const char* ValveName(int valve);  // "DV", "GV1" .. "GV4"

struct StationRow {
    const char* name;     // as the equipment group names it
    motion::Robot robot;  // the robot that reaches it
    int retRow;           // that robot's teach row facing it, retracted
    int valve;            // the valve the arm passes, or kNoValve
    int port;             // 0 LP1, 1 LP2; -1 for the other stations
    Place place, place2;  // the places the arm reaches there (a port: see port); kNowhere if none
    Mark mark;            // what the overlay outlines for it
};

// clang-format off
inline constexpr StationRow kStationRows[] = {
    //  name    robot                teach row (Ret)                   valve     port  places                  outline
    {"LP1",  motion::Robot::Atm, motion::AtmRow("LP1-Ret(Dn)"),  kNoValve,  0, kNowhere,  kNowhere,   Mark::LoadPort1},
    {"LP2",  motion::Robot::Atm, motion::AtmRow("LP2-Ret(Dn)"),  kNoValve,  1, kNowhere,  kNowhere,   Mark::LoadPort2},
    {"ALG",  motion::Robot::Atm, motion::AtmRow("ALG-Ret(Dn)"),  kNoValve, -1, kAligner,  kNowhere,   Mark::Aligner},
    {"L/L1", motion::Robot::Atm, motion::AtmRow("L/L1-Ret(Dn)"), kDV,      -1, kLoadLock, kLoadLock2, Mark::LoadLock},
    {"L/L1", motion::Robot::Vac, motion::VacRow("L/L1-Ret(Dn)"), kGV1,     -1, kLoadLock, kLoadLock2, Mark::LoadLock},
    {"PM1",  motion::Robot::Vac, motion::VacRow("PM1-Ret(Dn)"),  kGV3,     -1, kPm1,      kNowhere,   Mark::ProcessModule1},
    {"PM2",  motion::Robot::Vac, motion::VacRow("PM2-Ret(Dn)"),  kGV4,     -1, kPm2,      kNowhere,   Mark::ProcessModule2},
};
// clang-format on
constexpr int kStations = static_cast<int>(std::size(kStationRows));

// Whether a station row's places include p (a port's: every slot of its FOUP).
bool StationHolds(const StationRow& st, Place p);

//-----------------------------------------------------------------------------
// The look
//-----------------------------------------------------------------------------

// Where a robot's arm is. Extended: R1 beyond the retracted R1 of the teach rows (all
// retracted rows share it), that is, out of the robot's own body. At a station: the
// turn (taken round the circle) and the travel of one of its station rows.
struct Reach {
    bool extended = false;
    int station = -1;  // index into kStationRows, -1 when facing none
    friend bool operator==(const Reach&, const Reach&) = default;
};

struct Look {
    std::array<bool, kPlaces> wafer{};  // a wafer lies there
    std::array<bool, 2> foup{}, dock{};  // LP1, LP2
    std::array<int, kValves> valve{};    // ValveState
    std::array<int, 2> pins{};           // PinState, PM1 and PM2
    std::array<bool, 2> plasma{};        // the plasma switched on, PM1 and PM2
    std::array<Reach, 2> reach{};        // ATM, VAC
    int atmSlot = 0;                     // the FOUP slot the ATM's load-port rows serve (0..24)
    friend bool operator==(const Look&, const Look&) = default;
};

// Where a robot's arm reaches with its R1 (full extensions), T (degrees) and X (scene
// units), judged against the robot's rows of the teach table.
Reach ReachOf(const TeachTableT& teach, int robot, double r1, double t, double x);

// The look of a record that names the tool's fields as the window's scene state does
// (FoupSlots, RbtWafer, AlgWafer, LlWafer, PmWafer, LpFoup, LpDock, LlDoorValve,
// GateValve, PmPin, TeachTable, RbtR1, RbtT, RbtX, RbtSlot). The plasma comes from its
// switches: the scene state holds only the glow lights, which frame-only drawing turns
// off while the plasma stays on.
template <class Record>
Look LookOf(const Record& s, const std::array<bool, 2>& plasma) {
    Look l;
    for (int port = 0; port < 2; ++port)
        for (int slot = 0; slot < kFoupSlotCount; ++slot) l.wafer[SlotPlace(port, slot)] = s.FoupSlots[port][slot];
    l.wafer[kAtmHand] = s.RbtWafer[0][0];
    l.wafer[kAtmHand2] = s.RbtWafer[0][1];
    l.wafer[kVacHand] = s.RbtWafer[1][0];
    l.wafer[kVacHand2] = s.RbtWafer[1][1];
    l.wafer[kAligner] = s.AlgWafer;
    l.wafer[kLoadLock] = s.LlWafer[0];
    l.wafer[kLoadLock2] = s.LlWafer[1];
    l.wafer[kPm1] = s.PmWafer[0];
    l.wafer[kPm2] = s.PmWafer[1];
    l.foup = s.LpFoup;
    l.dock = s.LpDock;
    l.valve = {s.LlDoorValve, s.GateValve[0], s.GateValve[1], s.GateValve[2], s.GateValve[3]};
    l.pins = s.PmPin;
    l.plasma = plasma;
    for (int robot = 0; robot < 2; ++robot)
        l.reach[robot] = ReachOf(s.TeachTable, robot, s.RbtR1[robot], s.RbtT[robot], s.RbtX[robot]);
    l.atmSlot = s.RbtSlot[0];
    return l;
}

const char* ArmName(int robot);  // "ATM", "VAC"
Place HandOf(int robot);         // the R1 hand

}  // namespace track
