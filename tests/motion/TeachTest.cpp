// The teach rows: each robot's table in the order of its combo, the rest of the table
// zero, and the load-port slot heights spaced evenly between slot 1 and slot 25.
#include <gtest/gtest.h>

#include <iterator>

#include "motion/Teach.h"

namespace {

TEST(TeachTable, RowsFollowTheCombosAndTheRestIsZero) {
    const TeachTableT table = motion::MakeTeachTable();
    const auto atm = motion::PoseItems(motion::Robot::Atm), vac = motion::PoseItems(motion::Robot::Vac);
    ASSERT_EQ(atm.size(), std::size(motion::kAtmRows));
    ASSERT_EQ(vac.size(), std::size(motion::kVacRows));
    EXPECT_EQ(atm[motion::AtmRow("LP2-Ext(Up)")], "LP2-Ext(Up)");
    EXPECT_EQ(vac[motion::VacRow("PM2-Ret(Dn)")], "PM2-Ret(Dn)");
    EXPECT_EQ(table[0][motion::AtmRow("ALG-Ext(Dn)")], (TeachPos{54, 0, -900, 270, -150}));
    EXPECT_EQ(table[1][motion::VacRow("PM1-Ext(Up)")], (TeachPos{82, 0, 1800, 260, 0}));
    for (int robot = 0; robot < 2; ++robot)
        for (int row = static_cast<int>(robot == 0 ? atm.size() : vac.size()); row < kTeachRows; ++row)
            EXPECT_EQ(table[robot][row], (TeachPos{0, 0, 0, 0, 0})) << "robot " << robot << " row " << row;
    EXPECT_EQ(motion::FindTeachRow(motion::Robot::Vac, static_cast<int>(vac.size())), nullptr);
    EXPECT_EQ(motion::FindTeachRow(motion::Robot::Atm, -1), nullptr);
}

TEST(TeachTable, SlotHeightsAreEvenlySpacedAndExact) {
    struct Case {
        int slot, port;  // slot 0..24
        bool extended, up;
        float z;
    };
    const Case cases[] = {
        {0, 0, false, false, 30.0f},    {0, 0, false, true, 55.625f},  // half a pitch of 51.25 above
        {1, 0, true, true, 106.875f},   {12, 1, true, false, 645.0f}, {24, 1, true, true, 1285.625f},
        {24, 0, false, false, 1260.0f}, {5, 2, false, false, 0.0f},   {5, -1, true, true, 0.0f},  // no such port
    };
    const TeachTableT table = motion::MakeTeachTable();
    for (const Case& c : cases)
        EXPECT_EQ(motion::SlotHeight(table, c.slot, c.port, c.extended, c.up), c.z)
            << "slot " << c.slot + 1 << " port " << c.port << (c.extended ? " Ext" : " Ret")
            << (c.up ? "(Up)" : "(Dn)");
}

}  // namespace
