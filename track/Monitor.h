// The tool watched after every settled change: the wafer tracker, the interlocks and
// the event log together, on the animation's clock. The window hands it a look after
// each change a user, the animation or the robot test makes, and tells it when an
// animation tick has been played; it answers where every wafer is, which rules are
// broken and what happened.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "track/EventLog.h"
#include "track/Interlocks.h"
#include "track/Look.h"
#include "track/Tracker.h"

namespace track {

class Monitor {
public:
    // The interlocks broken in a look: the table's rules, or an answer already at hand.
    using Judge = std::function<std::vector<Breach>(const Look&)>;

    // One settled change. The first look only sets the start; after that, equipment
    // changes, then hand-overs and wafers, then interlocks raised or cleared are logged
    // in that order. True when anything it answers changed. The rules are asked only
    // about a look that differs from the last.
    bool Observe(const Look& now, const Judge& judge = CheckInterlocks);

    // The animation started from its start state: a new cycle begins now.
    void AnimationStarted();
    // An animation tick was played; cycleEnded when it was the cycle's last.
    void AnimationTicked(bool cycleEnded);

    // Time passing with no animation (a live link's source): the clock on by ticks.
    void AdvanceClock(std::int64_t ticks) {
        if (ticks > 0) tick_ += ticks;
    }

    std::int64_t Tick() const { return tick_; }  // animation ticks played since start
    const Tracker& Wafers() const { return tracker_; }
    const EventLog& Events() const { return log_; }
    const std::vector<Breach>& Breaches() const { return breaches_; }
    // Processed wafers put back into their FOUPs per hour of animation time, over the
    // last whole cycle; 0 before one has been played.
    double Throughput() const { return throughput_; }
    std::int64_t LastCycleWafers() const { return cycleWafers_; }
    std::int64_t LastCycleTicks() const { return cycleTicks_; }

private:
    void LogEquipment(const Look& before, const Look& now);
    void LogBreaches(const std::vector<Breach>& now);
    void Add(EventKind kind, std::string where, std::string message, std::string rule = {});

    bool started_ = false;
    Look last_{};
    Tracker tracker_;
    EventLog log_;
    std::vector<Breach> breaches_;
    std::int64_t tick_ = 0;
    std::int64_t cycleStart_ = 0, cycleCompletedAtStart_ = 0;
    std::int64_t cycleWafers_ = 0, cycleTicks_ = 0;
    double throughput_ = 0;
};

}  // namespace track
