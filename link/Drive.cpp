// The model's fields onto the panel's controls.
#include "link/Drive.h"

#include <cmath>
#include <stdexcept>

namespace live {

namespace {

// Six significant digits without trailing zeros, so 360.0 reads 360 and 0.25 reads 0.25 in the
// range message.
std::string Number(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", v);
    return buf;
}

}  // namespace

// Finds each row's control once, so Batch runs with no lookups by name. The dynamic_cast on the
// number rows is what lets Batch use a plain static_cast to TTrackBar. Rows that name no control
// are passed over, so they are neither checked nor driven.
Driver::Driver(Tool& tool) : tool_(tool) {
    for (const FieldRow& row : Fields()) {
        if (!row.control) continue;
        TControl* c = tool.FindControl(row.control);
        if (!c) throw std::logic_error(std::string("the link drives ") + row.control + ", which the panel lacks");
        targets_.push_back({&row, c});
        if (row.type == FieldType::Length || row.type == FieldType::Angle) {
            const auto* bar = dynamic_cast<const TTrackBar*>(c);
            if (!bar) throw std::logic_error(std::string(row.control) + " is no track bar");
            numberRow_[row.index] = &row;
            perUnit_[row.index] = row.perUnit;
            minPosition_[row.index] = bar->Min();
            maxPosition_[row.index] = bar->Max();
            // The slider's ends turned back into model units: with perUnit 10, a Min of -3600
            // gives -360. perUnit must be positive, since zero would divide by zero and a negative
            // one would swap the ends.
            lowest_[row.index] = bar->Min() / row.perUnit;
            highest_[row.index] = bar->Max() / row.perUnit;
        }
    }
}

// Rounds to the nearest step, halves away from zero: with perUnit 2, 1.25 gives 3 and -1.25 gives
// -3. Nothing is clamped here, so the value must have passed CheckRanges. A field without a slider
// has perUnit_ 0 and gives 0.
int Driver::Position(NumberField f, double value) const { return static_cast<int>(std::lround(value * perUnit_[f])); }

std::string Driver::CheckRanges(const Pose& says) const {
    for (int f = 0; f < kNumberFields; ++f) {
        if (!says.Known(static_cast<NumberField>(f)) || !numberRow_[f]) continue;
        const double v = says.Number[f];
        // The rounded position is tested, not the raw value: with perUnit 10 and a Max of 3600,
        // 360.04 rounds to 3600 and fits, while 360.06 gives 3601 and is refused. It stays a
        // double so that a value too large for an int still compares rightly.
        const double position = std::round(v * perUnit_[f]);
        if (position >= minPosition_[f] && position <= maxPosition_[f]) continue;
        return std::string("sample.") + numberRow_[f]->path + ": " + Number(v) +
               " is out of range: " + numberRow_[f]->control + " goes from " + Number(lowest_[f]) + " to " +
               Number(highest_[f]);
    }
    return {};
}

// Compares with the controls as they stand, not with the pose before, so a control moved by hand
// is put back by the next pose that knows its field. Fields the pose does not know leave their
// controls alone.
void Driver::Batch(const Pose& pose, std::vector<ControlChange>& changes, std::vector<SlotChange>& slots) const {
    changes.clear();
    slots.clear();
    for (const Target& t : targets_) {
        const FieldRow& row = *t.row;
        switch (row.type) {
            case FieldType::Length:
            case FieldType::Angle: {
                const auto f = static_cast<NumberField>(row.index);
                if (!pose.Known(f)) break;
                auto* bar = static_cast<TTrackBar*>(t.control);
                const int p = Position(f, pose.Number[f]);
                // Whole positions are compared, so a move smaller than a step sends nothing: with
                // perUnit 10, 12.31 and 12.34 are both 123.
                if (p != bar->Position()) changes.push_back({row.control, std::int64_t{p}});
                break;
            }
            case FieldType::Valve:
            case FieldType::Pins: {
                const int item = pose.State[row.index];
                // A negative state means not said; 0 is a real choice, the first item.
                if (item < 0) break;
                if (static_cast<TComboBox*>(t.control)->ItemIndex() != item)
                    changes.push_back({row.control, std::int64_t{item}});
                break;
            }
            case FieldType::Switch: {
                const int on = pose.State[row.index];
                if (on < 0) break;
                if (static_cast<TCheckBox*>(t.control)->Checked() != (on == 1))
                    changes.push_back({row.control, on == 1});
                break;
            }
            case FieldType::Wafer: {
                const int present = pose.Wafer[row.index].Present;
                if (present < 0) break;
                if (static_cast<TCheckBox*>(t.control)->Checked() != (present == 1))
                    changes.push_back({row.control, present == 1});
                break;
            }
            default:
                break;
        }
    }
    // Slots have no entry in targets_, so their present state is read from the tool.
    const FoupSlotsT& now = tool_.State().FoupSlots;
    for (int port = 0; port < 2; ++port)
        for (int slot = 0; slot < kFoupSlotCount; ++slot) {
            const int present = pose.Wafer[track::SlotPlace(port, slot)].Present;
            if (present >= 0 && now[port][slot] != (present == 1)) slots.push_back({port, slot, present == 1});
        }
}

// False in applied has two meanings, told apart by the result: empty text when there was nothing
// to change, a reason when the tool refused the batch.
std::string Driver::Apply(const Pose& pose, bool* applied) {
    Batch(pose, changes_, slots_);
    if (applied) *applied = false;
    if (changes_.empty() && slots_.empty()) return {};
    std::string why = tool_.Apply(changes_, slots_);
    if (applied) *applied = why.empty();
    return why;
}

ToolStart CaptureStart(const Tool& tool) {
    ToolStart s;
    for (const FieldRow& row : Fields()) {
        if (!row.control) continue;
        // The casts give null for a missing control or another kind of control, which is then left
        // out. Values take the same forms as in Batch, an int64 or a bool, so RestoreStart can
        // pass them on unchanged.
        const TControl* c = tool.FindControl(row.control);
        if (const auto* bar = dynamic_cast<const TTrackBar*>(c))
            s.Controls.push_back({row.control, std::int64_t{bar->Position()}});
        else if (const auto* combo = dynamic_cast<const TComboBox*>(c))
            s.Controls.push_back({row.control, std::int64_t{combo->ItemIndex()}});
        else if (const auto* box = dynamic_cast<const TCheckBox*>(c))
            s.Controls.push_back({row.control, box->Checked()});
    }
    s.Slots = tool.State().FoupSlots;
    s.Tracking = tool.Tracking();
    return s;
}

void RestoreStart(Tool& tool, const ToolStart& start) {
    std::vector<SlotChange> slots;
    for (int port = 0; port < 2; ++port)
        for (int slot = 0; slot < kFoupSlotCount; ++slot) slots.push_back({port, slot, start.Slots[port][slot]});
    std::vector<ControlChange> controls;
    // The sign alone does not decide, since a slider may rightly stand at -90; the control must be
    // a combo box too. Check boxes hold a bool, so get_if gives null and they pass.
    for (const ControlChange& c : start.Controls)
        if (const auto* item = std::get_if<std::int64_t>(&c.Value);
            !(item && *item < 0 && tool.Find<TComboBox>(c.Control)))
            controls.push_back(c);  // a combo with nothing chosen cannot be chosen back
    tool.Apply(controls, slots);
    // Comes last because applying the batch runs the tracker as well, and that would alter a
    // monitor restored earlier.
    tool.RestoreTracking(start.Tracking);
}

}  // namespace live
