// What the virtual tool drives, as one plain record in the panel's own terms (track-bar
// positions, check boxes, combo items, FOUP slots), and the bridge to the tool core: the
// record read from the controls, the look the tracker and the rules judge of it, and the
// batch of control changes that takes the tool from one record to another.
#pragma once

#include <array>
#include <vector>

#include "app/Tool.h"
#include "motion/Equipment.h"
#include "motion/Teach.h"
#include "track/Look.h"

class TTrackBar;
class TCheckBox;
class TComboBox;

namespace vtool {

struct Model {
    std::array<std::array<int, 4>, 2> Axes{};  // [ATM, VAC][R1, T, Z, X] (motion::Axis order), track-bar positions
    std::array<int, 2> R2{};                   // the second arm's bar, never driven
    std::array<bool, 2> Hand{}, Hand2{};       // a wafer on the R1 (R2) arm
    bool Aligner = false;
    int AlignerAngle = 0;            // degrees, the aligner's bar
    std::array<bool, 2> LoadLock{};  // its two stages (the second is never shown)
    std::array<bool, 2> Pm{};        // a wafer in PM1, PM2
    FoupSlotsT Slots{};              // [LP1, LP2][slot 0..24]
    std::array<bool, 2> Foup{}, Dock{};
    std::array<int, track::kValves> Valve{};  // ValveState: DV, GV1, GV2, GV3, GV4
    std::array<int, 2> Pins{};                // PinState
    std::array<bool, 2> Plasma{};             // the plasma switches
    int AtmSlot = 0;                          // the FOUP slot the ATM's load-port rows serve, 0..24
    friend bool operator==(const Model&, const Model&) = default;
};

bool WaferAt(const Model& m, track::Place p);
void SetWafer(Model& m, track::Place p, bool present);

// The look of the record, as the tool core takes it of the same controls
// (the scene state's scaled values, the teach rows' reach).
track::Look LookOf(const Model& m, const TeachTableT& teach);

// The tool's controls the engine reads and writes, found by name once.
class Panel {
public:
    explicit Panel(Tool& tool);
    Model Read() const;
    // The changes that take the tool from `from` to `to`: a new served slot first (its
    // handler re-applies the ATM's pose, so every ATM bar follows it), then the bars,
    // check boxes and combos; the FOUP slots beside them.
    void Changes(const Model& from, const Model& to, std::vector<ControlChange>& changes,
                 std::vector<SlotChange>& slots) const;
    // A robot axis's track-bar range (motion::Axis order).
    std::pair<int, int> Range(int robot, int axis) const;

private:
    Tool& tool_;
    std::array<std::array<TTrackBar*, 4>, 2> axes_{};
    std::array<TTrackBar*, 2> r2_{};
    TTrackBar* alignerAngle_ = nullptr;
    std::array<TCheckBox*, 2> hand_{}, hand2_{}, loadLock_{}, pm_{}, plasma_{}, foup_{}, dock_{};
    TCheckBox* aligner_ = nullptr;
    std::array<TComboBox*, track::kValves> valve_{};
    std::array<TComboBox*, 2> pins_{};
    TComboBox* atmSlot_ = nullptr;
};

}  // namespace vtool
