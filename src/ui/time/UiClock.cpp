/*
 * Supplies the current time and timers, from the steady clock and QTimer unless setUiClock() has
 * installed another clock. Each scheduled timer is an object whose lifetime is the timer's:
 * dropping it stops the calls.
 */
#include "ui/time/UiClock.h"

#include <QTimer>
#include <chrono>

namespace fenz::ui {

namespace {

class QtUiTimer : public UiTimer {
 public:
  QtUiTimer(double interval, bool repeats, std::function<void()> fire) : timer_(new QTimer) {
    timer_->setTimerType(Qt::PreciseTimer);
    timer_->setSingleShot(!repeats);
    // Rounds to the nearest millisecond: 0.02 s gives 20.5, cut to 20.
    timer_->setInterval(std::chrono::milliseconds(static_cast<long long>(interval * 1000.0 + 0.5)));
    QObject::connect(timer_, &QTimer::timeout, timer_, std::move(fire));
    timer_->start();
  }
  // The timer may be destroyed from inside its own timeout: stop it now, delete it once the
  // signal has returned.
  ~QtUiTimer() override {
    timer_->stop();
    timer_->deleteLater();
  }

 private:
  QTimer* timer_;
};

class SystemUiClock : public UiClock {
 public:
  double now() const override {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
  }
  std::unique_ptr<UiTimer> schedule(double interval, bool repeats, std::function<void()> fire) override {
    return std::make_unique<QtUiTimer>(interval, repeats, std::move(fire));
  }
};

UiClock* gClock = nullptr;

}  // namespace

UiClock& systemUiClock() {
  static SystemUiClock clock;
  return clock;
}

UiClock& uiClock() {
  return gClock ? *gClock : systemUiClock();
}

void setUiClock(UiClock* clock) {
  // The pointer is not owned, so the clock must outlive its installation. Timers already scheduled
  // stay with the clock that made them.
  gClock = clock;
}

}  // namespace fenz::ui
