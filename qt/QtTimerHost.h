// Runs the form's timers on Qt's event loop: each enabled TTimer is backed by a
// repeating QTimer of the same interval.
#pragma once

#include <QTimer>
#include <map>
#include <memory>

#include "ui/Timer.h"

class QtTimerHost : public TimerHost {
public:
    QtTimerHost() = default;
    ~QtTimerHost() override;
    QtTimerHost(const QtTimerHost&) = delete;
    QtTimerHost& operator=(const QtTimerHost&) = delete;

    void TimerChanged(TTimer& timer) override;
    void TimerDestroyed(TTimer& timer) override;

    bool IsRunning(const TTimer& timer) const;  // a QTimer is counting down for it

private:
    std::map<const TTimer*, QTimer*> timers_;
    const TTimer* firing_ = nullptr;  // the timer whose handler is running
};
