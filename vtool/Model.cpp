// The record, its look, and the controls that hold it.
#include "vtool/Model.h"

#include <stdexcept>
#include <string>

#include "ui/Controls.h"

namespace vtool {

namespace {

using namespace track;

// The scene state's value of a bar: its position by its scale, in extended precision,
// stored as a float (app/ReadControls.cpp).
double Scaled(int position, long double factor) { return static_cast<float>(position * factor); }

// Looks a control up by name and type and throws when the lookup gives null, so a missing control
// stops the Panel constructor at once and the pointers a built Panel holds are never null.
template <class C>
C* Need(const Tool& tool, const std::string& name) {
    if (C* c = tool.Find<C>(name)) return c;
    throw std::logic_error("the panel has no control " + name);
}

// The column is the axis index used throughout: 0 is R1, 1 is T, 2 is Z, 3 is X. Model::Axes,
// LookOf and Range all rely on this order, so reordering a row changes what they mean. The R2 bar
// is kept apart from these four.
const char* const kAxisBars[2][4] = {
    {"Tkb_RBT1_R1Axis", "Tkb_RBT1_TAxis", "Tkb_RBT1_ZAxis", "Tkb_RBT1_XAxis"},
    {"Tkb_RBT2_R1Axis", "Tkb_RBT2_TAxis", "Tkb_RBT2_ZAxis", "Tkb_RBT2_XAxis"},
};

}  // namespace

bool WaferAt(const Model& m, Place p) {
    // The port picks the row and the remainder the slot, which relies on slot places being
    // numbered in runs of kFoupSlotCount, one run per port.
    if (IsSlot(p)) return m.Slots[PortOf(p)][p % kFoupSlotCount];
    switch (p) {
        case kAtmHand:
            return m.Hand[0];
        case kAtmHand2:
            return m.Hand2[0];
        case kVacHand:
            return m.Hand[1];
        case kVacHand2:
            return m.Hand2[1];
        case kAligner:
            return m.Aligner;
        case kLoadLock:
            return m.LoadLock[0];
        case kLoadLock2:
            return m.LoadLock[1];
        case kPm1:
            return m.Pm[0];
        case kPm2:
            return m.Pm[1];
        // A place without a case reads as empty instead of failing.
        default:
            return false;
    }
}

// The write side of WaferAt: both need the same cases, or a wafer set here would not be read back.
// It changes one place only, so moving a wafer takes two calls, one to clear the source and one to
// fill the target.
void SetWafer(Model& m, Place p, bool present) {
    if (IsSlot(p)) {
        m.Slots[PortOf(p)][p % kFoupSlotCount] = present;
        return;
    }
    switch (p) {
        case kAtmHand:
            m.Hand[0] = present;
            break;
        case kAtmHand2:
            m.Hand2[0] = present;
            break;
        case kVacHand:
            m.Hand[1] = present;
            break;
        case kVacHand2:
            m.Hand2[1] = present;
            break;
        case kAligner:
            m.Aligner = present;
            break;
        case kLoadLock:
            m.LoadLock[0] = present;
            break;
        case kLoadLock2:
            m.LoadLock[1] = present;
            break;
        case kPm1:
            m.Pm[0] = present;
            break;
        case kPm2:
            m.Pm[1] = present;
            break;
        default:
            break;
    }
}

Look LookOf(const Model& m, const TeachTableT& teach) {
    Look l;
    for (Place p = 0; p < kPlaces; ++p) l.wafer[p] = WaferAt(m, p);
    l.foup = m.Foup;
    l.dock = m.Dock;
    l.valve = m.Valve;
    l.pins = m.Pins;
    l.plasma = m.Plasma;
    for (int robot = 0; robot < 2; ++robot) {
        const auto& a = m.Axes[robot];
        // Reach is worked out from R1, T and X; Z (index 2) is not passed. The bars hold whole
        // numbers, so R1 at 12345 becomes 123.45 and X at 1500 becomes 1.5, each rounded to float
        // so that it equals the scene state's value.
        l.reach[robot] = ReachOf(teach, robot, Scaled(a[0], 0.01L), Scaled(a[1], 0.1L), Scaled(a[3], 0.001L));
    }
    l.atmSlot = m.AtmSlot;
    return l;
}

// Resolves every control once and keeps plain pointers, so the tool and its controls must outlive
// the panel. The loop index stands for more than the robot: index 0 is also load lock wafer 1, PM1
// and LP1, and index 1 their second counterparts.
Panel::Panel(Tool& tool) : tool_(tool) {
    for (int robot = 0; robot < 2; ++robot) {
        const std::string rbt = "RBT" + std::to_string(robot + 1);
        for (int a = 0; a < 4; ++a) axes_[robot][a] = Need<TTrackBar>(tool, kAxisBars[robot][a]);
        r2_[robot] = Need<TTrackBar>(tool, "Tkb_" + rbt + "_R2Axis");
        hand_[robot] = Need<TCheckBox>(tool, "Chk_" + rbt + "_R1_Wafer");
        hand2_[robot] = Need<TCheckBox>(tool, "Chk_" + rbt + "_R2_Wafer");
        const std::string n = std::to_string(robot + 1);
        loadLock_[robot] = Need<TCheckBox>(tool, "Chk_LL1_Wafer" + n);
        pm_[robot] = Need<TCheckBox>(tool, "Chk_PM" + n + "_Wafer");
        plasma_[robot] = Need<TCheckBox>(tool, "Chk_PM" + n + "_Plasma");
        foup_[robot] = Need<TCheckBox>(tool, "Chk_LP" + n + "_FOUP");
        dock_[robot] = Need<TCheckBox>(tool, "Chk_LP" + n + "_Dock");
        pins_[robot] = Need<TComboBox>(tool, "Cmb_PM" + n + "_Pin");
    }
    alignerAngle_ = Need<TTrackBar>(tool, "Tkb_ALG_Angle");
    aligner_ = Need<TCheckBox>(tool, "Chk_ALG_Wafer");
    // The position in this list is the valve's index in Model::Valve, for reading and for writing.
    const char* const valves[track::kValves] = {"Cmb_LL1_DV", "Cmb_TM_GV1", "Cmb_TM_GV2", "Cmb_TM_GV3", "Cmb_TM_GV4"};
    for (int v = 0; v < track::kValves; ++v) valve_[v] = Need<TComboBox>(tool, valves[v]);
    atmSlot_ = Need<TComboBox>(tool, "Cmb_RBT1_Slot");
}

Model Panel::Read() const {
    Model m;
    for (int robot = 0; robot < 2; ++robot) {
        for (int a = 0; a < 4; ++a) m.Axes[robot][a] = axes_[robot][a]->Position();
        m.R2[robot] = r2_[robot]->Position();
        m.Hand[robot] = hand_[robot]->Checked();
        m.Hand2[robot] = hand2_[robot]->Checked();
        m.LoadLock[robot] = loadLock_[robot]->Checked();
        m.Pm[robot] = pm_[robot]->Checked();
        m.Plasma[robot] = plasma_[robot]->Checked();
        m.Foup[robot] = foup_[robot]->Checked();
        m.Dock[robot] = dock_[robot]->Checked();
        m.Pins[robot] = pins_[robot]->ItemIndex();
    }
    m.Aligner = aligner_->Checked();
    m.AlignerAngle = alignerAngle_->Position();
    for (int v = 0; v < track::kValves; ++v) m.Valve[v] = valve_[v]->ItemIndex();
    // Slot wafers come from the tool's state, not from a control, which is why Changes reports
    // them in a list of their own.
    m.Slots = tool_.State().FoupSlots;
    m.AtmSlot = atmSlot_->ItemIndex();
    return m;
}

// Appends what differs between the two records, in a deliberate order, without clearing either
// list. Equal records add nothing.
void Panel::Changes(const Model& from, const Model& to, std::vector<ControlChange>& changes,
                    std::vector<SlotChange>& slots) const {
    const auto bar = [&](const TTrackBar* c, int before, int after, bool always = false) {
        if (always || before != after) changes.push_back({c->Name(), std::int64_t{after}});
    };
    const auto box = [&](const TCheckBox* c, bool before, bool after) {
        if (before != after) changes.push_back({c->Name(), after});
    };
    const auto item = [&](const TComboBox* c, int before, int after) {
        if (before != after) changes.push_back({c->Name(), std::int64_t{after}});
    };
    const bool newSlot = from.AtmSlot != to.AtmSlot;
    item(atmSlot_, from.AtmSlot, to.AtmSlot);
    for (int robot = 0; robot < 2; ++robot) {
        // A new slot lists all five bars of robot 0 after the slot box, moved or not, so the
        // positions in `to` follow whatever choosing the slot does to them. If the slot goes from
        // 3 to 4 and only Z moves, six changes are listed; with the slot unchanged, just Z.
        const bool all = newSlot && robot == 0;
        for (int a = 0; a < 4; ++a) bar(axes_[robot][a], from.Axes[robot][a], to.Axes[robot][a], all);
        bar(r2_[robot], from.R2[robot], to.R2[robot], all);
    }
    bar(alignerAngle_, from.AlignerAngle, to.AlignerAngle);
    for (int v = 0; v < track::kValves; ++v) item(valve_[v], from.Valve[v], to.Valve[v]);
    for (int i = 0; i < 2; ++i) {
        item(pins_[i], from.Pins[i], to.Pins[i]);
        box(foup_[i], from.Foup[i], to.Foup[i]);
        box(dock_[i], from.Dock[i], to.Dock[i]);
        box(plasma_[i], from.Plasma[i], to.Plasma[i]);
    }
    // The wafers last, once the arm stands where it takes or leaves one.
    for (int i = 0; i < 2; ++i) {
        // The order among wafers is fixed, not source before target. From Hand[1] to LoadLock[0],
        // the load lock is filled before the hand is cleared, so a wafer briefly shows twice
        // unless the list is applied as one batch.
        box(hand_[i], from.Hand[i], to.Hand[i]);
        box(hand2_[i], from.Hand2[i], to.Hand2[i]);
        box(loadLock_[i], from.LoadLock[i], to.LoadLock[i]);
        box(pm_[i], from.Pm[i], to.Pm[i]);
    }
    box(aligner_, from.Aligner, to.Aligner);
    for (int port = 0; port < 2; ++port)
        for (int slot = 0; slot < kFoupSlotCount; ++slot)
            if (from.Slots[port][slot] != to.Slots[port][slot]) slots.push_back({port, slot, to.Slots[port][slot]});
}

// Limits are in raw bar units, like Model::Axes, not the scaled values LookOf uses. The robot must
// be 0 or 1 and the axis 0 to 3; R2 has no index here.
std::pair<int, int> Panel::Range(int robot, int axis) const {
    return {axes_[robot][axis]->Min(), axes_[robot][axis]->Max()};
}

}  // namespace vtool
