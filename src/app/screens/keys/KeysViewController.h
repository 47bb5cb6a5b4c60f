#pragma once
// The keys screen: a perform screen (its form's wheels behave as on the perform screen) with one
// panel beside them, either the keys panel (how the keyboards play) or the arpeggiator panel. Each
// panel is made on first use and kept; the screen shows one at a time.

#include <QPointer>

#include "app/screens/ScreenInterfaces.h"
#include "app/screens/perform/PerformViewController.h"

class ArpSubviewController;
class KeysSubviewController;

class KeysViewController : public PerformViewController, public fenz::KeysPanelScreen {
  Q_OBJECT

 public:
  explicit KeysViewController(QObject* parent = nullptr);

  void updateController() override;
  void showKeysSubview() override;
  void showArpSubview();

  KeysSubviewController* keysSubviewController() const { return keysSubviewController_; }
  ArpSubviewController* arpSubviewController() const { return arpSubviewController_; }
  BaseViewController* lastSubviewController() const { return lastSubviewController_; }

 protected:
  QWidget* loadView() override;
  void viewDidLoad() override;

 private:
  void showSubview(BaseViewController* panel);

  KeysSubviewController* keysSubviewController_ = nullptr;
  ArpSubviewController* arpSubviewController_ = nullptr;
  BaseViewController* lastSubviewController_ = nullptr;
};
