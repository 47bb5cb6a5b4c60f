#include "app/screens/keys/KeysViewController.h"

#include "app/screens/keys/ArpSubviewController.h"
#include "app/screens/keys/KeysSubviewController.h"
#include "ui/DeviceFamily.h"
#include "ui/kvz/KVZForms.h"
#include "ui/kvz/KVZViewTree.h"
#include "ui_KeysView-iPad.h"
#include "ui_KeysView.h"

namespace {
// Where a panel stands in the screen: beside the wheels on the phone, the whole screen on the
// tablet (whose wheels are on the perform screen).
constexpr int kPhonePanelX = 140;
constexpr int kTabletPanelX = 0;
}  // namespace

KeysViewController::KeysViewController(QObject* parent) : PerformViewController(parent) {}

QWidget* KeysViewController::loadView() {
  return KVZMakeFamilyForm<Ui::KeysView, Ui::KeysViewIPad>();
}

void KeysViewController::viewDidLoad() {
  PerformViewController::viewDidLoad();
  lastSubviewController_ = nullptr;
  showKeysSubview();
  // The perform screen leaves its first refresh (the wheel's target) to the screens built on it.
  updateController();
}

void KeysViewController::updateController() {
  PerformViewController::updateController();
  if (lastSubviewController_) lastSubviewController_->updateController();
}

void KeysViewController::showKeysSubview() {
  if (!keysSubviewController_) {
    keysSubviewController_ = new KeysSubviewController(this);
    keysSubviewController_->setMainViewController(mainViewController());
    keysSubviewController_->setKeysViewController(this);
  }
  showSubview(keysSubviewController_);
}

void KeysViewController::showArpSubview() {
  if (!arpSubviewController_) {
    arpSubviewController_ = new ArpSubviewController(this);
    arpSubviewController_->setMainViewController(mainViewController());
    arpSubviewController_->setKeysViewController(this);
  }
  showSubview(arpSubviewController_);
}

void KeysViewController::showSubview(BaseViewController* panel) {
  if (lastSubviewController_ && lastSubviewController_ != panel) KVZRemoveFromSuperview(lastSubviewController_->view());
  QWidget* v = panel->view();
  v->move(fenz::ui::isPhone() ? kPhonePanelX : kTabletPanelX, v->y());
  KVZAddSubview(view(), v);
  lastSubviewController_ = panel;
  panel->updateController();
}
