#pragma once
// The whole program with the keys screen as the program registers it, shown on the phone (on the
// tablet it is part of the layout), and touches on its buttons as a finger gives them.

#include <gtest/gtest.h>

#include "app/screens/keys/ArpSubviewController.h"
#include "app/screens/keys/KeysSubviewController.h"
#include "app/screens/keys/KeysViewController.h"
#include "app/support/AppHarness.h"
#include "ui/support/Touches.h"

namespace fenz::test {

class KeysScreen {
 public:
  explicit KeysScreen(ui::DeviceFamily family) : app(family) {
    registerBuiltScreens();
    started = app.start();
    if (started && ui::isPhone()) main().showKeysView(nullptr);
  }

  MainViewController& main() { return app.main(); }
  AudioRack& rack() { return app.rack(); }
  KeysViewController& keys() { return *dynamic_cast<KeysViewController*>(main().screen(ScreenSlot::kKeys)); }
  KeysSubviewController& panel() { return *keys().keysSubviewController(); }
  // The arpeggiator panel, shown.
  ArpSubviewController& arp() {
    keys().showArpSubview();
    return *keys().arpSubviewController();
  }

  // A finger down and up again in the middle of a button.
  void tap(QAbstractButton* button) {
    ASSERT_NE(button, nullptr);
    auto* b = dynamic_cast<ui::TouchResponder*>(button);
    ASSERT_NE(b, nullptr);
    const QPointF at(button->width() / 2.0, button->height() / 2.0);
    t_ += 0.3;
    b->touchesBegan(touchAt(ui::TouchPhase::kBegan, at, t_));
    b->touchesEnded(touchAt(ui::TouchPhase::kEnded, at, t_ + 0.05));
  }

  AppHarness app;
  bool started = false;

 private:
  double t_ = 100.0;
};

}  // namespace fenz::test
