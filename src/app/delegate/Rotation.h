#pragma once
// Which way the screens may turn. On the tablet the first landscape orientation seen is kept
// until the program resigns active, and only it is allowed afterwards; the phone keeps one
// landscape orientation. A desktop window never turns, so what this decides changes no transform:
// the main screen's setTransformRight does nothing.

#include "ui/DeviceFamily.h"
#include "ui/kvz/InterfaceOrientation.h"

namespace fenz {

class Rotation {
 public:
  static constexpr int kAtLaunch = -1;
  static constexpr int kResigned = -2;

  explicit Rotation(ui::DeviceFamily family) : family_(family) {}
  int orientation() const { return orientation_; }

  void resignActive() { orientation_ = kResigned; }
  // A device-orientation notification. Answers whether the main view's transform is to be set
  // (after the program resigned active), and which: right for landscape 4.
  struct Turn {
    bool handled = false;
    bool setMainTransform = false;
    bool right = false;
  };
  Turn receivedRotate(int deviceOrientation);
  bool shouldAutorotate(InterfaceOrientation orientation) const;

 private:
  ui::DeviceFamily family_;
  int orientation_ = kAtLaunch;
};

}  // namespace fenz
