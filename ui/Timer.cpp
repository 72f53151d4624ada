/*
 * A timer holds only its settings and reports changes to its host, which does the scheduling. The
 * virtual host keeps one entry per enabled timer and fires the earliest as its clock advances. A
 * host must outlive its timers or be detached first, because the timer's destructor calls it.
 */
#include "ui/Timer.h"

#include <algorithm>

TTimer::~TTimer() {
    if (host_) host_->TimerDestroyed(*this);
}

void TTimer::SetEnabled(bool on) {
    if (on == enabled_) return;
    enabled_ = on;
    Tell();
}

void TTimer::SetInterval(int ms) {
    ms = std::max(0, ms);
    if (ms == interval_) return;
    interval_ = ms;
    if (enabled_) Tell();
}

void TTimer::SetHost(TimerHost* host) {
    if (host_ == host) return;
    if (host_) host_->TimerDestroyed(*this);
    host_ = host;
    if (enabled_) Tell();
}

void VirtualTimerHost::TimerChanged(TTimer& timer) {
    TimerDestroyed(timer);
    // At least 1 ms, or Advance would loop forever on a zero interval.
    if (timer.Enabled()) entries_.push_back({&timer, now_ + std::max(1, timer.Interval()), nextOrder_++});
}

void VirtualTimerHost::TimerDestroyed(TTimer& timer) {
    std::erase_if(entries_, [&](const Entry& e) { return e.timer == &timer; });
}

void VirtualTimerHost::Advance(std::int64_t ms) {
    const std::int64_t end = now_ + std::max<std::int64_t>(0, ms);
    for (;;) {
        // Searched afresh each pass, because handlers may add or remove entries.
        auto next = std::min_element(entries_.begin(), entries_.end(), [](const Entry& a, const Entry& b) {
            return a.due != b.due ? a.due < b.due : a.order < b.order;
        });
        if (next == entries_.end() || next->due > end) break;
        // Timers enabled inside the handler count from this due time, not from the end of the
        // advance.
        now_ = next->due;
        TTimer* timer = next->timer;
        // Re-arm before firing, so a handler that disables or re-times it wins.
        next->due += std::max(1, timer->Interval());
        timer->Fire();
        if (AfterFire) AfterFire();
    }
    now_ = end;
}
