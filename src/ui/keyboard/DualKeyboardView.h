#pragma once
// The second keyboard: it stores its scroll position under "Dual Keyboard Scroll Position" and lets
// go of every key it holds (source 0) when it is taken off the screen, which screen switches and the
// swap of the keyboards' roles rely on.

#include "ui/keyboard/KeyboardView.h"

class DualKeyboardView : public KeyboardView {
  Q_OBJECT

 public:
  explicit DualKeyboardView(QWidget* parent = nullptr);
  DualKeyboardView(fenz::ui::KeyboardRack& rack, fenz::ui::KeyboardClock& clock, QWidget* parent = nullptr);

 protected:
  void viewDidLeaveSuperview(QWidget* oldSuperview) override;
};
