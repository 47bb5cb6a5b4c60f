#pragma once
// Stand-in for the perform screen's controller while it is written: the keys screen derives from
// it. Replaced by app/screens/perform/PerformViewController.h.

#include "app/screens/ScreenInterfaces.h"
#include "ui/page/ElementViewController.h"

class PerformViewController : public ElementViewController, public fenz::WheelsScreen {
  Q_OBJECT

 public:
  using ElementViewController::ElementViewController;
  void updateWheels() override {}
};
