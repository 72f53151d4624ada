// Timers and the hosts that run them. A timer owns no thread and never sleeps: a host
// runs it. The Qt front end backs each enabled timer with a QTimer; tests and headless
// runs use VirtualTimerHost, a clock that moves only when told to.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "ui/Controls.h"

class TTimer;

class TimerHost {
public:
    virtual ~TimerHost() = default;
    virtual void TimerChanged(TTimer& timer) = 0;  // enabled, disabled or re-timed
    virtual void TimerDestroyed(TTimer& timer) = 0;
};

class TTimer : public TObject {
public:
    explicit TTimer(std::string name) : name_(std::move(name)) {}
    ~TTimer() override;
    TTimer(const TTimer&) = delete;
    TTimer& operator=(const TTimer&) = delete;

    const std::string& Name() const { return name_; }
    bool Enabled() const { return enabled_; }
    void SetEnabled(bool on);  // enabling an enabled timer does not restart it
    int Interval() const { return interval_; }
    void SetInterval(int ms);  // ms; a running timer restarts with the new interval
    void SetHost(TimerHost* host);

    void Fire() {  // the host calls this when the interval has passed
        if (enabled_ && OnTimer) OnTimer(this);
    }
    TNotifyEvent OnTimer;

private:
    void Tell() {
        if (host_) host_->TimerChanged(*this);
    }
    std::string name_;
    bool enabled_ = false;
    int interval_ = 1000;
    TimerHost* host_ = nullptr;
};

// A clock that stands still until advanced. A timer enabled at time t fires at
// t + Interval, then every Interval after, in time order across timers; timers due
// at the same time fire in the order they were enabled.
class VirtualTimerHost : public TimerHost {
public:
    void TimerChanged(TTimer& timer) override;
    void TimerDestroyed(TTimer& timer) override;
    void Advance(std::int64_t ms);  // fires every timer that falls due, in order
    std::int64_t Now() const { return now_; }
    // Runs after each timer event: a front end ends the event there (a headless run
    // presents the frame it asked for).
    std::function<void()> AfterFire;

private:
    struct Entry {
        TTimer* timer;
        std::int64_t due;
        std::uint64_t order;
    };
    std::vector<Entry> entries_;
    std::int64_t now_ = 0;
    std::uint64_t nextOrder_ = 0;
};
