#include "media/tape/TapeViewController.h"

#include "media/tape/ClickSubviewController.h"
#include "media/tape/TapeSubviewController.h"
#include "ui/DeviceFamily.h"
#include "ui/kvz/KVZViewTree.h"
#include "ui/views/MainView.h"
#include "ui_TapeView-iPad.h"
#include "ui_TapeView.h"

namespace {
// Where the panels stand in the screen: beside the wheels on the phone; on the tablet (whose
// wheels are on the perform screen) the tape panel fills the screen and the click panel stands in
// its middle.
constexpr int kPhonePanelX = 140;
constexpr int kTabletTapeX = 0;
constexpr int kTabletClickX = 80;
constexpr int kTabletClickY = 35;
}  // namespace

TapeViewController::TapeViewController(QObject* parent) : PerformViewController(parent) {}

QWidget* TapeViewController::loadView() {
  // A MainView, so the tablet's right-hand panel can give it its background.
  auto* v = new MainView;
  if (fenz::ui::isTablet()) {
    Ui::TapeViewIPad form;
    form.setupUi(v);
  } else {
    Ui::TapeView form;
    form.setupUi(v);
  }
  return v;
}

void TapeViewController::viewDidLoad() {
  PerformViewController::viewDidLoad();
  lastSubviewController_ = nullptr;
  showTapeSubview();
  // The perform screen leaves its first refresh (the wheel's target) to the screens built on it.
  updateController();
}

void TapeViewController::updateController() {
  PerformViewController::updateController();
  if (lastSubviewController_) lastSubviewController_->updateController();
}

void TapeViewController::updateGuiFromParams() {
  PerformViewController::updateGuiFromParams();
  if (lastSubviewController_) lastSubviewController_->updateGuiFromParams();
}

TapeSubviewController* TapeViewController::tapeSubviewController() {
  if (!tapeSubviewController_) {
    tapeSubviewController_ = new TapeSubviewController(this);
    tapeSubviewController_->setMainViewController(mainViewController());
    tapeSubviewController_->setTapeViewController(this);
  }
  return tapeSubviewController_;
}

void TapeViewController::showTapeSubview() {
  TapeSubviewController* tape = tapeSubviewController();
  QWidget* v = tape->view();
  showSubview(tape, fenz::ui::isPhone() ? kPhonePanelX : kTabletTapeX, v->y());
}

void TapeViewController::showClickSubview() {
  if (!clickSubviewController_) {
    clickSubviewController_ = new ClickSubviewController(this);
    clickSubviewController_->setMainViewController(mainViewController());
    clickSubviewController_->setTapeViewController(this);
  }
  QWidget* v = clickSubviewController_->view();
  const bool phone = fenz::ui::isPhone();
  showSubview(clickSubviewController_, phone ? kPhonePanelX : kTabletClickX, phone ? v->y() : kTabletClickY);
  clickSubviewController_->updateController();
}

void TapeViewController::showSubview(BaseViewController* panel, int x, int y) {
  // The view first: a screen made for the accessory's Rec. may not have loaded yet.
  QWidget* screen = view();
  if (lastSubviewController_ && lastSubviewController_ != panel) KVZRemoveFromSuperview(lastSubviewController_->view());
  QWidget* v = panel->view();
  v->move(x, y);
  KVZAddSubview(screen, v);
  lastSubviewController_ = panel;
}

void TapeViewController::record(QObject* sender) {
  view();
  tapeSubviewController()->record(sender);
}

void TapeViewController::play(QObject* sender) {
  view();
  tapeSubviewController()->play(sender);
}
