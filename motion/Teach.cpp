// Taught positions and slot heights.
#include "motion/Teach.h"

#include <iterator>
#include <span>

namespace motion {

namespace {

// Home plus four rows each for LP1, LP2, ALG and L/L1 makes 17; Home plus four each for L/L1, PM1
// and PM2 makes 13.
static_assert(std::size(kAtmRows) == 17 && std::size(kVacRows) == 13);

std::span<const TeachRow> Rows(Robot robot) {
    if (robot == Robot::Atm) return kAtmRows;
    return kVacRows;
}

// The ATM row of a port, reach and level.
constexpr int PortRowIndex(int port, bool extended, bool up) {
    // Rows that belong to no port keep port -1, so a search for port 0 or 1 cannot stop at them.
    // Port 0, extended, down gives row 4.
    for (int i = 0; i < static_cast<int>(std::size(kAtmRows)); ++i) {
        const PortRow& p = kAtmRows[i].portRow;
        if (p.port == port && p.extended == extended && p.up == up) return i;
    }
    return -1;
}

}  // namespace

std::vector<std::string> PoseItems(Robot robot) {
    std::vector<std::string> items;
    for (const TeachRow& r : Rows(robot)) items.emplace_back(r.item);
    return items;
}

TeachTableT MakeTeachTable() {
    TeachTableT table{};
    for (Robot robot : {Robot::Atm, Robot::Vac}) {
        auto& block = table[static_cast<int>(robot)];
        const auto rows = Rows(robot);
        // A pose keeps its row index in the block, so results of AtmRow and VacRow index the teach
        // table too.
        for (std::size_t i = 0; i < rows.size(); ++i) block[i] = rows[i].pose;
    }
    return table;
}

const TeachRow* FindTeachRow(Robot robot, int row) {
    const auto rows = Rows(robot);
    if (row < 0 || row >= static_cast<int>(rows.size())) return nullptr;
    return &rows[row];
}

float SlotHeight(const TeachTableT& table, int slot, int port, bool extended, bool up) {
    // This also keeps the -1 of PortRowIndex from being used as an index below.
    if (port < 0 || port > 1) return 0.0f;  // only LP1 and LP2 have rows
    const auto& atm = table[0];
    const float low = static_cast<float>(atm[PortRowIndex(port, extended, false)].Z);
    const float high = static_cast<float>(atm[PortRowIndex(port, extended, true)].Z);
    // With rows at 30 and 1260 the 24 gaps give a pitch of 51.25: slot 0 lies at 30, or 55.625 for
    // the upper level, and slot 24 at 1260.
    const float pitch = (high - low) / static_cast<float>(kFoupSlotCount - 1);
    const float half = up ? pitch * 0.5f : 0.0f;
    return static_cast<float>(slot) * pitch + low + half;
}

}  // namespace motion
