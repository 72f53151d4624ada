// A pose into the tool core as one batch: each field of the model through the panel
// control the table names for it (link/Model.cpp), the FOUP slots beside them, so the
// panel follows the real tool and every handler, frame, tracker and interlock runs as
// it does for a user.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "app/Tool.h"
#include "link/Model.h"
#include "motion/Equipment.h"
#include "track/Monitor.h"

namespace live {

class Driver {
public:
    explicit Driver(Tool& tool);  // finds every control of the table (a missing one is a logic_error)

    // Whether each number of what a sample says fits its slider: "" or which does not
    // (`sample.robots.VAC.T: 400 is out of range: Tkb_RBT2_TAxis goes from -360 to 360`).
    std::string CheckRanges(const Pose& says) const;
    // A number's slider range in model units, and its position for a value.
    double Lowest(NumberField f) const { return lowest_[f]; }
    double Highest(NumberField f) const { return highest_[f]; }
    int Position(NumberField f, double value) const;

    // What would bring the panel to the pose: only what differs from the controls now.
    void Batch(const Pose& pose, std::vector<ControlChange>& changes, std::vector<SlotChange>& slots) const;
    // The pose applied as one event (nothing when the panel shows it already): "" or why
    // not. True in `applied` when a batch went in.
    std::string Apply(const Pose& pose, bool* applied = nullptr);

    Tool& Core() const { return tool_; }

private:
    struct Target {
        const FieldRow* row;
        TControl* control;
    };
    Tool& tool_;
    std::vector<Target> targets_;
    std::array<double, kNumberFields> lowest_{}, highest_{}, perUnit_{};
    std::array<int, kNumberFields> minPosition_{}, maxPosition_{};
    std::array<const FieldRow*, kNumberFields> numberRow_{};
    mutable std::vector<ControlChange> changes_;  // kept between batches: no allocation a frame
    mutable std::vector<SlotChange> slots_;
};

// The tool as a trace found it, so a seek can bring it back there: every control the
// model drives, the FOUP slots and the monitor.
struct ToolStart {
    std::vector<ControlChange> Controls;
    FoupSlotsT Slots{};
    track::Monitor Tracking;
};
ToolStart CaptureStart(const Tool& tool);
void RestoreStart(Tool& tool, const ToolStart& start);

}  // namespace live
