// Taught positions and slot heights.
#include <algorithm>
#include <iterator>

#include "app/Form1.h"

namespace {

// clang-format off

// ATM robot (RBT1), one row per item of the "Pos:" combo. For the load-port rows
// 1 to 8 the Z column is only the slot-1 (Dn) and slot-25 (Up) hand level that
// SlotHeight interpolates between; it is never applied as it stands.
constexpr TeachPos kAtmPoses[] = {
    //  R1  R2      T     Z     X
    {-20, 0,     0,    0,    0},  //  0 Home
    {-20, 0,     0, 1260, -150},  //  1 LP1-Ret(Up)
    {-20, 0,     0,   30, -150},  //  2 LP1-Ret(Dn)
    { 36, 0,     0, 1260, -150},  //  3 LP1-Ext(Up)
    { 36, 0,     0,   30, -150},  //  4 LP1-Ext(Dn)
    {-20, 0,     0, 1260,  150},  //  5 LP2-Ret(Up)
    {-20, 0,     0,   30,  150},  //  6 LP2-Ret(Dn)
    { 36, 0,     0, 1260,  150},  //  7 LP2-Ext(Up)
    { 36, 0,     0,   30,  150},  //  8 LP2-Ext(Dn)
    {-20, 0,  -900,  370, -150},  //  9 ALG-Ret(Up)
    {-20, 0,  -900,  270, -150},  // 10 ALG-Ret(Dn)
    { 54, 0,  -900,  370, -150},  // 11 ALG-Ext(Up)
    { 54, 0,  -900,  270, -150},  // 12 ALG-Ext(Dn)
    {-20, 0, -1800,  600, -150},  // 13 L/L1-Ret(Up)
    {-20, 0, -1800,  560, -150},  // 14 L/L1-Ret(Dn)
    { 51, 0, -1800,  600, -150},  // 15 L/L1-Ext(Up)
    { 51, 0, -1800,  560, -150},  // 16 L/L1-Ext(Dn)
};

// VAC robot (RBT2), one row per item of its "Pos:" combo.
constexpr TeachPos kVacPoses[] = {
    //  R1  R2     T    Z  X
    {-20, 0,    0,   0, 0},  //  0 Home
    {-20, 0,    0, 210, 0},  //  1 L/L1-Ret(Up)
    {-20, 0,    0, 170, 0},  //  2 L/L1-Ret(Dn)
    { 60, 0,    0, 210, 0},  //  3 L/L1-Ext(Up)
    { 60, 0,    0, 170, 0},  //  4 L/L1-Ext(Dn)
    {-20, 0, 1800, 260, 0},  //  5 PM1-Ret(Up)
    {-20, 0, 1800, 220, 0},  //  6 PM1-Ret(Dn)
    { 82, 0, 1800, 260, 0},  //  7 PM1-Ext(Up)
    { 82, 0, 1800, 220, 0},  //  8 PM1-Ext(Dn)
    {-20, 0,  900, 260, 0},  //  9 PM2-Ret(Up)
    {-20, 0,  900, 220, 0},  // 10 PM2-Ret(Dn)
    { 82, 0,  900, 260, 0},  // 11 PM2-Ext(Up)
    { 82, 0,  900, 220, 0},  // 12 PM2-Ext(Dn)
};

// clang-format on

static_assert(std::size(kAtmPoses) == 17 && std::size(kVacPoses) == 13);

}  // namespace

// The rows after the taught ones stay zero; no combo item reaches them.
void TForm1::InitTeachTable() {
    TeachTable = {};
    std::copy(std::begin(kAtmPoses), std::end(kAtmPoses), TeachTable[0].begin());
    std::copy(std::begin(kVacPoses), std::end(kVacPoses), TeachTable[1].begin());
}

// Slots are evenly spaced between the port's slot-1 (Dn) and slot-25 (Up) rows;
// the upper hand level lies half a pitch above the lower one. The slot comes from
// the combo itself, so callers need not have read the controls first.
float TForm1::SlotHeight(int port, bool extended, bool up) {
    if (port < 0 || port > 1) return 0.0f;  // only LP1 and LP2 have rows
    ReadControls();
    const int slot = RbtSlot[0];
    const auto& atm = TeachTable[0];
    const float low = static_cast<float>(atm[4 * port + (extended ? 4 : 2)].Z);
    const float high = static_cast<float>(atm[4 * port + (extended ? 3 : 1)].Z);
    const float pitch = (high - low) / static_cast<float>(kFoupSlotCount - 1);
    const float half = up ? pitch * 0.5f : 0.0f;
    return static_cast<float>(slot) * pitch + low + half;
}
