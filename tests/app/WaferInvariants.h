// What the transfer must do to every wafer, for the tests that play it. The tracking
// itself is the product's (track/): these are only the test's expectations in its terms.
#pragma once

#include <string>
#include <vector>

#include "scene/SceneState.h"
#include "track/Interlocks.h"
#include "track/Tracker.h"

namespace wafers {

constexpr int kWafers = 2 * kFoupSlotCount;
constexpr int kCycleTicks = 99 * 11 + 2;

// One cycle of the wafer in a port's slot: out through the aligner and the load lock
// to its port's process module, and back the same way to its own slot.
inline std::vector<track::Place> ExpectedRoute(int port, int slot) {
    using namespace track;
    const Place lp = SlotPlace(port, slot), pm = port == 0 ? kPm1 : kPm2;
    return {lp, kAtmHand, kAligner, kAtmHand, kLoadLock, kVacHand, pm, kVacHand, kLoadLock, kAtmHand, lp};
}

inline std::vector<track::Place> RouteOf(const track::Wafer& w) {
    std::vector<track::Place> r;
    for (const track::Stay& s : w.History) r.push_back(s.At);
    return r;
}

// The hand-overs a route makes: a step onto a hand is a pick, off one a place.
inline int Picks(const std::vector<track::Place>& route) {
    int n = 0;
    for (std::size_t i = 1; i < route.size(); ++i) n += track::IsHand(route[i]) && !track::IsHand(route[i - 1]);
    return n;
}
inline int Places(const std::vector<track::Place>& route) {
    int n = 0;
    for (std::size_t i = 1; i < route.size(); ++i) n += track::IsHand(route[i - 1]) && !track::IsHand(route[i]);
    return n;
}

inline int Count(const track::Look& l) {
    int n = 0;
    for (bool full : l.wafer) n += full;
    return n;
}

inline std::string Describe(const std::vector<track::Breach>& breaches) {
    std::string out;
    for (const auto& b : breaches) out += (out.empty() ? "" : "; ") + b.message;
    return out;
}

inline std::string Where(const SceneState& s) {
    return "step " + std::to_string(s.AnimStep) + " tick " + std::to_string(s.AnimTick) + " slot " +
           std::to_string(s.AnimSlot + 1);
}

}  // namespace wafers
