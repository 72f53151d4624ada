// The panel as the motion sees it, without a window: bars, combos and boxes that keep what
// they were last set to, and the slot heights of the teach table for the slot chosen in
// the slot combo. Each bar write is kept in order, with whether it had to draw.
#pragma once

#include <map>
#include <vector>

#include "motion/Actuators.h"
#include "motion/Teach.h"

struct RecordingActuators : motion::Actuators {
    struct Write {
        motion::Bar bar;
        int position;
        bool mustDraw;
    };
    TeachTableT teach = motion::MakeTeachTable();
    std::map<motion::Bar, int> bars;
    std::map<motion::Combo, int> combos;
    std::map<motion::Box, bool> boxes;
    std::vector<Write> writes;
    int poses = 0, redraws = 0;

    void WriteBar(motion::Bar bar, int position, bool mustDraw) override {
        bars[bar] = position;
        writes.push_back({bar, position, mustDraw});
    }
    void Select(motion::Combo combo, int item) override { combos[combo] = item; }
    void SetItem(motion::Combo combo, int item) override { combos[combo] = item; }
    void ApplyPose(motion::Robot) override { ++poses; }
    void Redraw() override { ++redraws; }
    void SetBox(motion::Box box, bool on) override { boxes[box] = on; }
    float SlotHeight(int port, bool extended, bool up) override {
        return motion::SlotHeight(teach, combos[motion::Combo::AtmSlot], port, extended, up);
    }
};
