#include "qt/QtTimerHost.h"

#include <algorithm>

#include "qt/Guard.h"

QtTimerHost::~QtTimerHost() {
    for (auto& [timer, qtimer] : timers_) delete qtimer;
}

void QtTimerHost::TimerChanged(TTimer& timer) {
    QTimer*& qtimer = timers_[&timer];
    if (!qtimer) {
        qtimer = new QTimer;
        qtimer->setTimerType(Qt::PreciseTimer);  // the animation steps every 25 or 50 ms
        QObject::connect(qtimer, &QTimer::timeout, [this, &timer] {
            firing_ = &timer;
            Guarded([&] { timer.Fire(); });
            firing_ = nullptr;
        });
    }
    if (timer.Enabled()) {
        qtimer->start(std::max(1, timer.Interval()));  // start() restarts a running timer
    } else {
        qtimer->stop();
    }
}

void QtTimerHost::TimerDestroyed(TTimer& timer) {
    const auto it = timers_.find(&timer);
    if (it == timers_.end()) return;
    QTimer* qtimer = it->second;
    timers_.erase(it);
    qtimer->stop();
    // A handler may destroy its own timer; the QTimer is still emitting then.
    if (firing_ == &timer) {
        QObject::disconnect(qtimer, nullptr, nullptr, nullptr);
        qtimer->deleteLater();
    } else {
        delete qtimer;
    }
}

bool QtTimerHost::IsRunning(const TTimer& timer) const {
    const auto it = timers_.find(&timer);
    return it != timers_.end() && it->second->isActive();
}
