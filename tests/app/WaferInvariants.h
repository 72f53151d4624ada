// Where every wafer of the tool is, and whether an arm stands in a shut valve: the
// invariants of the transfer animation, shared by its tests and the long run.
#pragma once

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "scene/SceneState.h"

namespace wafers {

constexpr int kAtm = 2 * kFoupSlotCount, kVac = kAtm + 1, kAlg = kAtm + 2, kLl1 = kAtm + 3, kLl2 = kAtm + 4,
              kPm1 = kAtm + 5, kPm2 = kAtm + 6, kPlaces = kAtm + 7;
constexpr int kWafers = 2 * kFoupSlotCount;

inline int Lp(int port, int slot) { return port * kFoupSlotCount + slot; }  // slot index 0..24

inline std::string PlaceName(int p) {
    if (p < kAtm) return "LP" + std::to_string(p / kFoupSlotCount + 1) + "/" + std::to_string(p % kFoupSlotCount + 1);
    static const char* const names[] = {"ATM", "VAC", "ALG", "LL1", "LL1b", "PM1", "PM2"};
    return names[p - kAtm];
}

using Occupancy = std::array<bool, kPlaces>;

inline Occupancy Look(const SceneState& s) {
    Occupancy o{};
    for (int port = 0; port < 2; ++port)
        for (int slot = 0; slot < kFoupSlotCount; ++slot) o[Lp(port, slot)] = s.FoupSlots[port][slot];
    o[kAtm] = s.RbtWafer[0][0];
    o[kVac] = s.RbtWafer[1][0];
    o[kAlg] = s.AlgWafer;
    o[kLl1] = s.LlWafer[0];
    o[kLl2] = s.LlWafer[1];
    o[kPm1] = s.PmWafer[0];
    o[kPm2] = s.PmWafer[1];
    return o;
}

inline int Count(const Occupancy& o) {
    int n = 0;
    for (bool full : o) n += full;
    return n;
}

// The stations an arm may reach into, by the Ret row that faces them, and the valve
// (if any) it passes. A robot's arm is out when R1 is beyond that row's R1.
struct Station {
    const char* name;
    int robot, retRow;
    int valve;  // -1 none, 0 DV, 1..4 GV1..GV4
};
constexpr Station kStations[] = {
    {"LP1", 0, 2, -1}, {"LP2", 0, 6, -1}, {"ALG", 0, 10, -1}, {"L/L1 (ATM)", 0, 14, 0},
    {"L/L1 (VAC)", 1, 2, 1}, {"PM1", 1, 6, 3}, {"PM2", 1, 10, 4},
};

// Empty when every arm that is out stands at a station whose valve (if any) is open.
inline std::string ArmProblem(const SceneState& s) {
    for (int r = 0; r < 2; ++r) {
        const float retracted = s.TeachTable[r][0].R1 * 0.01f;
        if (s.RbtR1[r] <= retracted + 0.005f) continue;
        const Station* at = nullptr;
        for (const Station& st : kStations) {
            const TeachPos& row = s.TeachTable[st.robot][st.retRow];
            if (st.robot == r && std::abs(s.RbtT[r] - row.T * 0.1f) < 0.05f && std::abs(s.RbtX[r] - row.X * 0.001f) < 0.0005f)
                at = &st;
        }
        const std::string who = r == 0 ? "ATM" : "VAC";
        if (!at) return who + " arm out between stations";
        const int valve = at->valve == 0 ? s.LlDoorValve : at->valve > 0 ? s.GateValve[at->valve - 1] : kValveOpen;
        if (valve != kValveOpen) return who + " arm in " + at->name + " with its valve reading " + std::to_string(valve);
    }
    return {};
}

// Follows wafers from place to place by the changes between two looks; a change that is
// not one wafer moving from one place to another is a wafer lost or made.
struct Tracker {
    std::array<int, kPlaces> who;
    std::vector<std::vector<int>> route;

    Tracker() : route(kWafers) {
        who.fill(-1);
        for (int w = 0; w < kWafers; ++w) {
            who[w] = w;
            route[w] = {w};
        }
    }
    std::string Follow(const Occupancy& now) {
        std::vector<int> gone, came;
        for (int p = 0; p < kPlaces; ++p) {
            if (who[p] >= 0 && !now[p]) gone.push_back(p);
            if (who[p] < 0 && now[p]) came.push_back(p);
        }
        if (gone.empty() && came.empty()) return {};
        if (gone.size() != 1 || came.size() != 1) {
            std::string s = "emptied:";
            for (int p : gone) s += " " + PlaceName(p);
            s += "; filled:";
            for (int p : came) s += " " + PlaceName(p);
            return s;
        }
        const int w = who[gone[0]];
        who[came[0]] = w;
        who[gone[0]] = -1;
        route[w].push_back(came[0]);
        return {};
    }
};

inline std::vector<int> ExpectedRoute(int port, int slot, int cycles) {
    const int pm = port == 0 ? kPm1 : kPm2;
    std::vector<int> r = {Lp(port, slot)};
    for (int i = 0; i < cycles; ++i)
        r.insert(r.end(), {kAtm, kAlg, kAtm, kLl1, kVac, pm, kVac, kLl1, kAtm, Lp(port, slot)});
    return r;
}

inline std::string Where(const SceneState& s) {
    return "step " + std::to_string(s.AnimStep) + " tick " + std::to_string(s.AnimTick) + " slot " +
           std::to_string(s.AnimSlot + 1);
}

constexpr int kCycleTicks = 99 * 11 + 2;

}  // namespace wafers
