// Place names, and where an arm reaches.
#include "track/Look.h"

#include <cmath>
#include <cstdio>

namespace track {

namespace {

// Entries follow the order of the place constants from kAtmHand to kPm2, since PlaceName indexes
// by p - kSlots; the assert checks only the count, so a swapped pair would still compile.
const char* const kOtherPlaces[] = {"ATM", "ATM-R2", "VAC", "VAC-R2", "ALG", "L/L1", "L/L1-2", "PM1", "PM2"};
static_assert(std::size(kOtherPlaces) == kPlaces - kSlots);

// A taught pose matches when the bar positions agree to within their rounding.
constexpr double kTurnTolerance = 0.05;    // degrees
constexpr double kTravelTolerance = 0.0005;  // scene units
constexpr double kReachTolerance = 0.005;  // R1, in full extensions

// Goes the short way round the circle: 359.98 and 0.01 differ by 359.97, which becomes 0.03 and
// still matches a taught turn.
double TurnDifference(double a, double b) {
    const double d = std::fmod(std::fabs(a - b), 360.0);
    return std::min(d, 360.0 - d);
}

}  // namespace

std::string PlaceName(Place p) {
    if (IsSlot(p)) {
        char name[16];
        // Places count from 0 and names from 1: place 31 is port 1, slot 6, so it prints as
        // LP2-07.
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
    // Without the kNowhere test, an absent place would match the empty place2 of a single-place
    // station.
    return p != kNowhere && (p == st.place || p == st.place2);
}

const char* ArmName(int robot) { return robot == 0 ? "ATM" : "VAC"; }
Place HandOf(int robot) { return robot == 0 ? kAtmHand : kVacHand; }

Reach ReachOf(const TeachTableT& teach, int robot, double r1, double t, double x) {
    Reach r;
    // Every retracted row shares one R1; the Home row is one of them.
    const double retracted = teach[robot][0].R1 * 0.01;
    r.extended = r1 > retracted + kReachTolerance;
    for (int i = 0; i < kStations; ++i) {
        const StationRow& st = kStationRows[i];
        // Both robots have a row for L/L1, so the other robot's rows must be skipped before their
        // retRow is used on this robot's table.
        if (static_cast<int>(st.robot) != robot) continue;
        const TeachPos& row = teach[robot][st.retRow];
        if (TurnDifference(t, row.T * 0.1) < kTurnTolerance && std::fabs(x - row.X * 0.001) < kTravelTolerance)
            r.station = i;
    }
    return r;
}

}  // namespace track
