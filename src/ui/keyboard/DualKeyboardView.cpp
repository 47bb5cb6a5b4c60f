#include "ui/keyboard/DualKeyboardView.h"

#include "ui/keyboard/SharedKeyboardPorts.h"

DualKeyboardView::DualKeyboardView(QWidget* parent)
    : DualKeyboardView(fenz::ui::sharedKeyboardRack(), fenz::ui::sharedKeyboardClock(), parent) {}

DualKeyboardView::DualKeyboardView(fenz::ui::KeyboardRack& rack, fenz::ui::KeyboardClock& clock, QWidget* parent)
    : KeyboardView(fenz::ui::KeyboardKind::kDual, rack, clock, parent) {}

void DualKeyboardView::viewDidLeaveSuperview(QWidget* oldSuperview) {
  KeyboardView::viewDidLeaveSuperview(oldSuperview);
  // Off the screen, not moved to another superview: nothing may keep sounding that no one sees.
  if (!parentWidget()) allKeysOff();
}
