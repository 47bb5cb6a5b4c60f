#pragma once
// The tape screen: a perform screen (on the phone its form's wheels behave as on the perform
// screen) that shows one of two panels at a time, the tape panel (the recorder) or the click
// panel (the metronome). Each panel is made on first use and kept. Every time the main screen
// shows the screen it calls showTapeSubview, so its menu button always brings the recorder back.
//
// The main screen reaches it through fenz::TapeScreen: the accessory's controls 81 and 82 run the
// recorder's Rec. and Play.

#include "app/screens/ScreenInterfaces.h"
#include "app/screens/perform/PerformViewController.h"

class ClickSubviewController;
class TapeSubviewController;

class TapeViewController : public PerformViewController, public fenz::TapeScreen {
  Q_OBJECT

 public:
  explicit TapeViewController(QObject* parent = nullptr);

  void updateController() override;
  // The perform screen's controls, then the shown panel's.
  void updateGuiFromParams() override;
  void showTapeSubview() override;
  void showClickSubview();
  // The recorder's Rec. and Play buttons.
  void record(QObject* sender) override;
  void play(QObject* sender) override;

  // The tape panel, made on first use (the media library hands it the takes it loads).
  TapeSubviewController* tapeSubviewController();
  ClickSubviewController* clickSubviewController() const { return clickSubviewController_; }
  BaseViewController* lastSubviewController() const { return lastSubviewController_; }

 protected:
  QWidget* loadView() override;
  void viewDidLoad() override;

 private:
  void showSubview(BaseViewController* panel, int x, int y);

  TapeSubviewController* tapeSubviewController_ = nullptr;
  ClickSubviewController* clickSubviewController_ = nullptr;
  BaseViewController* lastSubviewController_ = nullptr;
};
