// The monitor: equipment changes, the tracker and the interlocks, logged in order.
#include "track/Monitor.h"

namespace track {

namespace {

const char* const kValveWords[] = {"open", "closed", "moving"};
const char* const kPinWords[] = {"up", "mid", "down"};

EventKind ValveKind(int state) {
    return state == kValveOpen ? EventKind::ValveOpen : state == kValveClose ? EventKind::ValveClose : EventKind::ValveMoving;
}
EventKind PinKind(int state) {
    return state == kPinUp ? EventKind::PinsUp : state == kPinMid ? EventKind::PinsMid : EventKind::PinsDown;
}
// The words are indexed by the state's number, so their order must follow it; a state outside 0 to
// 2 reads as unknown instead of running off the array.
const char* Word(const char* const (&words)[3], int state) { return state >= 0 && state < 3 ? words[state] : "unknown"; }

}  // namespace

void Monitor::Add(EventKind kind, std::string where, std::string message, std::string rule) {
    Event e;
    e.Tick = tick_;
    e.Kind = kind;
    e.Where = std::move(where);
    e.Rule = std::move(rule);
    e.Message = std::move(message);
    log_.Add(std::move(e));
}

void Monitor::LogEquipment(const Look& a, const Look& b) {
    for (int port = 0; port < 2; ++port) {
        const std::string lp = "LP" + std::to_string(port + 1);
        if (a.foup[port] != b.foup[port])
            Add(b.foup[port] ? EventKind::FoupPlaced : EventKind::FoupRemoved, lp,
                b.foup[port] ? "FOUP placed on " + lp : "FOUP removed from " + lp);
        if (a.dock[port] != b.dock[port])
            Add(b.dock[port] ? EventKind::Dock : EventKind::Undock, lp, lp + (b.dock[port] ? " docked" : " undocked"));
    }
    for (int v = 0; v < kValves; ++v)
        if (a.valve[v] != b.valve[v])
            Add(ValveKind(b.valve[v]), ValveName(v), std::string(ValveName(v)) + " " + Word(kValveWords, b.valve[v]));
    for (int pm = 0; pm < 2; ++pm) {
        const std::string name = "PM" + std::to_string(pm + 1);
        if (a.pins[pm] != b.pins[pm])
            Add(PinKind(b.pins[pm]), name, name + " lift pins " + Word(kPinWords, b.pins[pm]));
        if (a.plasma[pm] != b.plasma[pm])
            Add(b.plasma[pm] ? EventKind::PlasmaOn : EventKind::PlasmaOff, name,
                name + " plasma " + (b.plasma[pm] ? "on" : "off"));
    }
}

void Monitor::LogBreaches(const std::vector<Breach>& now) {
    // Rule and place alone identify a breach. A message whose filled-in text changes while the
    // breach lasts is thus not logged as cleared and raised again.
    const auto holds = [](const std::vector<Breach>& list, const Breach& b) {
        for (const Breach& x : list)
            if (x.rule == b.rule && x.where == b.where) return true;
        return false;
    };
    // breaches_ still holds the previous look's list here, so Observe replaces it only after this
    // call. Cleared breaches use the old message, as the new list no longer has them.
    for (const Breach& b : breaches_) {
        if (holds(now, b)) continue;
        Add(EventKind::InterlockCleared, b.where, "cleared: " + b.message, b.rule);
    }
    for (const Breach& b : now) {
        if (holds(breaches_, b)) continue;
        Add(EventKind::InterlockRaised, b.where, b.message, b.rule);
    }
}

bool Monitor::Observe(const Look& now, const Judge& judge) {
    // The first look is a baseline: breaches already present are stored without a raised event,
    // though their later end is logged as cleared.
    if (!started_) {
        started_ = true;
        last_ = now;
        tracker_.Start(now, tick_);
        breaches_ = judge(now);
        return true;
    }
    if (now == last_) return false;
    // The steps from here on compare with the previous look, so last_ is overwritten only at the
    // end.
    LogEquipment(last_, now);
    tracker_.Follow(now, tick_, log_);
    std::vector<Breach> breaches = judge(now);
    LogBreaches(breaches);
    breaches_ = std::move(breaches);
    last_ = now;
    return true;
}

void Monitor::AnimationStarted() {
    cycleStart_ = tick_;
    cycleCompletedAtStart_ = tracker_.Completed();
}

void Monitor::AnimationTicked(bool cycleEnded) {
    // The clock moves first so the cycle's last tick counts: a cycle begun at tick 100 whose last
    // tick brings the clock to 700 lasted 600 ticks.
    ++tick_;
    if (!cycleEnded) return;
    cycleWafers_ = tracker_.Completed() - cycleCompletedAtStart_;
    cycleTicks_ = tick_ - cycleStart_;
    throughput_ = cycleTicks_ > 0 ? static_cast<double>(cycleWafers_) * kTicksPerHour / static_cast<double>(cycleTicks_) : 0.0;
    // Starts the next cycle at the same tick, so looping cycles need no call from outside and no
    // tick falls between them.
    AnimationStarted();
}

}  // namespace track
