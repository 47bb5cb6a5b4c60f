#pragma once
// The keyboard model's role answered by the view's delegate: the model asks without naming a view,
// the delegate is asked with the view. Main thread only.

#include "ui/keyboard/KeyboardDelegate.h"
#include "ui/keyboard/KeyboardPorts.h"

namespace fenz::ui {

class KeyboardDelegateRoles final : public KeyboardRoles {
 public:
  KeyboardDelegateRoles(KeyboardView& view, KeyboardDelegate& delegate) : view_(view), delegate_(delegate) {}
  int getInstrument() const override { return delegate_.getInstrument(); }
  int getPerformerIdx() const override { return delegate_.getPerformerIdxForKeyboardView(&view_); }
  bool isTransPerformer() const override { return delegate_.isTransPerformer(&view_); }

 private:
  KeyboardView& view_;
  KeyboardDelegate& delegate_;
};

}  // namespace fenz::ui
