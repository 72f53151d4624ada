// Taught robot positions. One table per robot holds its rows in the order of its "Pos:"
// combo, each under the name the combo shows; the combo items, the teach table and the
// names the transfer's step table uses all come from these rows.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "motion/Equipment.h"

// A taught pose in track-bar units: R1 and R2 in 1/100 of full extension, T in 0.1
// degree, Z in 1/10000 model unit, X in 1/1000 scene unit.
struct TeachPos {
    std::int32_t R1, R2, T, Z, X;
    friend bool operator==(const TeachPos&, const TeachPos&) = default;
};

constexpr int kTeachRows = 100;  // per robot; the pose combo's item index picks the row
using TeachTableT = std::array<std::array<TeachPos, kTeachRows>, 2>;  // [robot][row]: 0 ATM, 1 VAC

namespace motion {

enum class Robot { Atm = 0, Vac = 1 };

// A load-port row of the ATM robot: its Z is only the slot-1 (Dn) or slot-25 (Up) hand
// level at that port, and the pose applies SlotHeight instead.
struct PortRow {
    int port = -1;  // 0 LP1, 1 LP2; -1 for every other row
    bool extended = false, up = false;
};

struct TeachRow {
    std::string_view item;  // the combo's text
    TeachPos pose;          // track-bar units: R1, R2, T, Z, X
    PortRow portRow{};
};

// clang-format off
inline constexpr TeachRow kAtmRows[] = {
    //  item             R1  R2      T     Z     X    port, Ext, Up
    {"Home",          {-20, 0,     0,    0,    0}},
    {"LP1-Ret(Up)",   {-20, 0,     0, 1260, -150}, {0, false, true}},
    {"LP1-Ret(Dn)",   {-20, 0,     0,   30, -150}, {0, false, false}},
    {"LP1-Ext(Up)",   { 36, 0,     0, 1260, -150}, {0, true, true}},
    {"LP1-Ext(Dn)",   { 36, 0,     0,   30, -150}, {0, true, false}},
    {"LP2-Ret(Up)",   {-20, 0,     0, 1260,  150}, {1, false, true}},
    {"LP2-Ret(Dn)",   {-20, 0,     0,   30,  150}, {1, false, false}},
    {"LP2-Ext(Up)",   { 36, 0,     0, 1260,  150}, {1, true, true}},
    {"LP2-Ext(Dn)",   { 36, 0,     0,   30,  150}, {1, true, false}},
    {"ALG-Ret(Up)",   {-20, 0,  -900,  370, -150}},
    {"ALG-Ret(Dn)",   {-20, 0,  -900,  270, -150}},
    {"ALG-Ext(Up)",   { 54, 0,  -900,  370, -150}},
    {"ALG-Ext(Dn)",   { 54, 0,  -900,  270, -150}},
    {"L/L1-Ret(Up)",  {-20, 0, -1800,  600, -150}},
    {"L/L1-Ret(Dn)",  {-20, 0, -1800,  560, -150}},
    {"L/L1-Ext(Up)",  { 51, 0, -1800,  600, -150}},
    {"L/L1-Ext(Dn)",  { 51, 0, -1800,  560, -150}},
};

inline constexpr TeachRow kVacRows[] = {
    //  item             R1  R2     T    Z  X
    {"Home",          {-20, 0,    0,   0, 0}},
    {"L/L1-Ret(Up)",  {-20, 0,    0, 210, 0}},
    {"L/L1-Ret(Dn)",  {-20, 0,    0, 170, 0}},
    {"L/L1-Ext(Up)",  { 60, 0,    0, 210, 0}},
    {"L/L1-Ext(Dn)",  { 60, 0,    0, 170, 0}},
    {"PM1-Ret(Up)",   {-20, 0, 1800, 260, 0}},
    {"PM1-Ret(Dn)",   {-20, 0, 1800, 220, 0}},
    {"PM1-Ext(Up)",   { 82, 0, 1800, 260, 0}},
    {"PM1-Ext(Dn)",   { 82, 0, 1800, 220, 0}},
    {"PM2-Ret(Up)",   {-20, 0,  900, 260, 0}},
    {"PM2-Ret(Dn)",   {-20, 0,  900, 220, 0}},
    {"PM2-Ext(Up)",   { 82, 0,  900, 260, 0}},
    {"PM2-Ext(Dn)",   { 82, 0,  900, 220, 0}},
};
// clang-format on

// The row of a robot's table shown as `item`. Taken at compile time, so a name that is
// no row is a compile error.
consteval int AtmRow(std::string_view item) {
    for (int i = 0; i < static_cast<int>(std::size(kAtmRows)); ++i)
        if (kAtmRows[i].item == item) return i;
    throw "no ATM teach row of that name";
}
consteval int VacRow(std::string_view item) {
    for (int i = 0; i < static_cast<int>(std::size(kVacRows)); ++i)
        if (kVacRows[i].item == item) return i;
    throw "no VAC teach row of that name";
}

std::vector<std::string> PoseItems(Robot robot);   // the "Pos:" combo's items
TeachTableT MakeTeachTable();                      // both tables; the rows after the taught ones stay zero
const TeachRow* FindTeachRow(Robot robot, int row);  // null outside the taught rows

// The ATM hand level at a FOUP slot (0..24) of a load port (0 LP1, 1 LP2): slots are
// evenly spaced between the port's slot-1 (Dn) and slot-25 (Up) rows of the table,
// and the upper level lies half a pitch above the lower one. 0 for any other port.
float SlotHeight(const TeachTableT& table, int slot, int port, bool extended, bool up);

}  // namespace motion
