#include "ui/time/RepeatPress.h"

namespace fenz::ui {

void RepeatPress::press() {
  timer_.reset();
  step_();
  if (repeat_) timer_ = uiClock().schedule(kFirstDelay, false, [this] { startRepeat(); });
}

void RepeatPress::startRepeat() {
  // Replaces the one-shot timer that is calling.
  timer_ = uiClock().schedule(kInterval, true, [this] { step_(); });
}

}  // namespace fenz::ui
