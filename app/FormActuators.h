// The window's side of the motion: the controls each of the motion's names stands for,
// moved the way a user moves them, so their handlers read, label and draw.
#pragma once

#include "motion/Actuators.h"

class TForm1;

class FormActuators : public motion::Actuators {
public:
    explicit FormActuators(TForm1& form) : f_(form) {}
    void WriteBar(motion::Bar bar, int position, bool mustDraw) override;
    void Select(motion::Combo combo, int item) override;
    void SetItem(motion::Combo combo, int item) override;
    void ApplyPose(motion::Robot robot) override;
    void Redraw() override;
    void SetBox(motion::Box box, bool on) override;
    float SlotHeight(int port, bool extended, bool up) override;

private:
    TForm1& f_;
};
