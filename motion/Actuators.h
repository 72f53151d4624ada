// What the motion moves: the controls of the bottom panel, named by what they stand for.
// The motion never touches the tool directly; it moves these as a user could, and the
// window, which implements Actuators, lets their handlers read the controls and draw.
#pragma once

#include "motion/Teach.h"

namespace motion {

enum class Axis { R1 = 0, T = 1, Z = 2, X = 3 };  // the animated axes of a robot (R2 never moves)

// Track bars: a robot's animated axes, and the aligner's angle.
enum class Bar { AtmR1, AtmT, AtmZ, AtmX, VacR1, VacT, VacZ, VacX, AlgAngle };
constexpr Bar AxisBar(Robot robot, Axis axis) {
    return static_cast<Bar>(static_cast<int>(robot) * 4 + static_cast<int>(axis));
}

// Combo boxes: the robots' pose and slot choices, the valves and the lift pins.
enum class Combo { AtmPos, VacPos, AtmSlot, DV, GV1, GV3, GV4, PM1Pins, PM2Pins };

// Check boxes: wafers, plasma glows, docking.
enum class Box { AtmWafer, VacWafer, AlgWafer, LL1Wafer, PM1Wafer, PM2Wafer, PM1Plasma, PM2Plasma, LP1Dock };

class Actuators {
public:
    virtual ~Actuators() = default;
    // The bar's position; its change handler runs when it moves, and with mustDraw also
    // when it stands still (the write that closes a muted run must draw what the run moved).
    virtual void WriteBar(Bar bar, int position, bool mustDraw) = 0;
    virtual void Select(Combo combo, int item) = 0;   // an item chosen from code: no change event
    virtual void SetItem(Combo combo, int item) = 0;  // an item chosen from code, then the equipment handler for it
    virtual void ApplyPose(Robot robot) = 0;          // the pose handler with the robot's "Pos:" combo
    virtual void Redraw() = 0;                        // the equipment handler with no sender
    virtual void SetBox(Box box, bool on) = 0;        // its click handler runs when it changes
    virtual float SlotHeight(int port, bool extended, bool up) = 0;  // the ATM hand level at the chosen slot
};

}  // namespace motion
