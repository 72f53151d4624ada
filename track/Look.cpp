// Place names and the look of the tool from the scene state.
#include "track/Look.h"

#include <cmath>
#include <cstdio>

namespace track {

namespace {

const char* const kOtherPlaces[] = {"ATM", "ATM-R2", "VAC", "VAC-R2", "ALG", "L/L1", "L/L1-2", "PM1", "PM2"};
// This catches a missing name but not a swapped one: the names must stand in the order of the
// constants from kAtmHand to kPm2.
static_assert(std::size(kOtherPlaces) == kPlaces - kSlots);

// A taught pose matches when the bar positions agree to within their rounding.
constexpr double kTurnTolerance = 0.05;    // degrees
constexpr double kTravelTolerance = 0.0005;  // scene units
// Each tolerance is half of the factor by which ReachOf scales that teach value: 0.05 for 0.1,
// 0.0005 for 0.001 and 0.005 for 0.01.
constexpr double kReachTolerance = 0.005;  // R1, in full extensions

// Takes the shorter way round the circle: 359.98 and 0.01 are 359.97 apart, and 360 minus that
// gives 0.03, within the turn tolerance.
double TurnDifference(double a, double b) {
    const double d = std::fmod(std::fabs(a - b), 360.0);
    return std::min(d, 360.0 - d);
}

Reach ReachOf(const SceneState& s, int robot) {
    Reach r;
    // Every retracted row shares one R1; the Home row is one of them.
    const double retracted = s.TeachTable[robot][0].R1 * 0.01;
    r.extended = s.RbtR1[robot] > retracted + kReachTolerance;
    // The station is found whether or not the arm is out. The loop does not stop at a match, so if
    // two rows agree the later one wins.
    for (int i = 0; i < kStations; ++i) {
        const StationRow& st = kStationRows[i];
        // retRow indexes this robot's own teach table, so the other robot's rows must be skipped.
        if (static_cast<int>(st.robot) != robot) continue;
        const TeachPos& row = s.TeachTable[robot][st.retRow];
        if (TurnDifference(s.RbtT[robot], row.T * 0.1) < kTurnTolerance &&
            std::fabs(s.RbtX[robot] - row.X * 0.001) < kTravelTolerance)
            r.station = i;
    }
    return r;
}

}  // namespace

std::string PlaceName(Place p) {
    if (IsSlot(p)) {
        char name[16];
        // Ports and slots are counted from 0 and shown from 1: place 31 is port 1, slot 6, so it
        // reads LP2-07.
        std::snprintf(name, sizeof name, "LP%d-%02d", PortOf(p) + 1, p % kFoupSlotCount + 1);
        return name;
    }
    if (p >= kSlots && p < kPlaces) return kOtherPlaces[p - kSlots];
    return {};
}

std::string PlaceText(Place p) {
    if (IsSlot(p)) return "LP" + std::to_string(PortOf(p) + 1) + " slot " + std::to_string(p % kFoupSlotCount + 1);
    return PlaceName(p);
}

Place FindPlace(std::string_view name) {
    for (Place p = 0; p < kPlaces; ++p)
        if (PlaceName(p) == name) return p;
    return kNowhere;
}

const char* ValveName(int valve) {
    static const char* const names[] = {"DV", "GV1", "GV2", "GV3", "GV4"};
    return valve >= 0 && valve < kValves ? names[valve] : "";
}

bool StationHolds(const StationRow& st, Place p) {
    if (st.port >= 0) return PortOf(p) == st.port;
    // place2 is kNowhere at stations with a single place, so without the first test kNowhere would
    // count as held there.
    return p != kNowhere && (p == st.place || p == st.place2);
}

const char* ArmName(int robot) { return robot == 0 ? "ATM" : "VAC"; }
Place HandOf(int robot) { return robot == 0 ? kAtmHand : kVacHand; }

Look LookAt(const SceneState& s, const std::array<bool, 2>& plasma) {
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
    // In the order of the Valve enum, which indexes this array: DV, then GV1 to GV4.
    l.valve = {s.LlDoorValve, s.GateValve[0], s.GateValve[1], s.GateValve[2], s.GateValve[3]};
    l.pins = s.PmPin;
    l.plasma = plasma;
    l.reach = {ReachOf(s, 0), ReachOf(s, 1)};
    l.atmSlot = s.RbtSlot[0];
    return l;
}

}  // namespace track
