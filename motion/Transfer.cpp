// The engine that plays the transfer's step table one tick at a time.
#include "motion/Transfer.h"

#include <utility>

namespace motion {

namespace {

int Field(const TeachPos& p, Axis axis) {
    switch (axis) {
        case Axis::R1: return p.R1;
        case Axis::T: return p.T;
        case Axis::Z: return p.Z;
        case Axis::X: return p.X;
    }
    return 0;
}

}  // namespace

void TransferEngine::Tick(const TransferRun& s, Actuators& act) {
    // A copy, because EndStep changes s.Tick inside the loop while the actions after it still run
    // for this tick.
    const int t = s.Tick;
    bool closing = false;  // the previous action ended a muted run

    auto value = [&](const Point& p, int robot, Axis axis) -> float {
        if (p.slot) return act.SlotHeight(p.port, p.ext, p.up);
        return static_cast<float>(Field(s.Teach[robot][p.row], axis));
    };

    for (const Action& a : TransferSteps()[s.Step].actions) {
        // Taken before the window test, so the flag reaches only the very next action, even one
        // that is skipped on this tick.
        const bool mustDraw = std::exchange(closing, false);
        if (a.op != Op::Item && !a.when.Has(t)) continue;
        switch (a.op) {
            case Op::MuteOn: s.Muted = true; break;
            case Op::MuteOff:
                s.Muted = false;
                closing = true;
                break;
            case Op::Move: {
                const int robot = static_cast<int>(a.robot);
                AxisMotion& m = motion_[robot][static_cast<int>(a.axis)];
                // Both ends are fixed on tick 0, so a Move whose window leaves that tick out would
                // run on ends kept from an earlier step.
                if (t == 0) {
                    m.Start = value(a.from, robot, a.axis);
                    m.End = value(a.to, robot, a.axis);
                    m.Delta = m.End - m.Start;
                }
                // From -20 to 36, Delta is 56, and tick 3 gives 16.8 - 20 = -3.2, written as -3.
                const double position = static_cast<double>(t) * m.Delta / kLastTick + m.Start;
                act.WriteBar(AxisBar(a.robot, a.axis), static_cast<int>(position), mustDraw);  // toward zero
                break;
            }
            case Op::AlgSweep: act.WriteBar(Bar::AlgAngle, t * 360 / kLastTick, mustDraw); break;
            case Op::Select: act.Select(a.combo, a.item); break;
            case Op::SelectSlot: act.Select(Combo::AtmSlot, s.Slot); break;
            case Op::ApplyPose: act.ApplyPose(a.robot); break;
            case Op::Redraw: act.Redraw(); break;
            case Op::Box: act.SetBox(a.box, a.on); break;
            case Op::FoupSlot: s.Foups[a.port][s.Slot] = a.on; break;
            case Op::EndStep: s.Tick = kLastTick; break;
            case Op::Item: {  // one item over its first window, the other over its second
                const bool first = a.when.Has(t);
                // Where the windows overlap the first wins; the default second window, 1 to 0,
                // holds no tick.
                if (!first && !a.thenWhen.Has(t)) break;
                act.SetItem(a.combo, first ? a.item : a.thenItem);
                break;
            }
        }
    }

    // EndStep has set the tick to 10, so this increment ends the step just as a full run does.
    if (++s.Tick > kLastTick) {
        s.Tick = 0;
        if (++s.Step > kLastStep) {
            s.Step = 0;
            // Slot 24 wraps to 0. The combo follows at once, because slot heights are asked for by
            // port and not by slot number.
            s.Slot = (s.Slot + 1) % kFoupSlotCount;
            act.Select(Combo::AtmSlot, s.Slot);
        }
    }
}

}  // namespace motion
