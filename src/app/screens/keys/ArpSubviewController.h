#pragma once
// The arpeggiator panel: the eleven parameters of group 2 of the current instrument, tap tempo on
// the tempo stepper, and the way back to the keys panel. The switch and the transposition decide
// which keyboard plays (the main screen's updateKeyboards), the switch and the algorithm the
// engine's voice limit, after every change from any kind of control.

#include <QPointer>

#include "app/screens/keys/TapTempo.h"
#include "ui/controls/FenzDigiControlTarget.h"
#include "ui/lcd/DigiButton.h"
#include "ui/page/ElementViewController.h"

class KeysViewController;
class MainViewController;

class ArpSubviewController : public ElementViewController, public FenzDigiControlTarget {
  Q_OBJECT

 public:
  explicit ArpSubviewController(QObject* parent = nullptr);

  KeysViewController* keysViewController() const { return keysViewController_.data(); }
  void setKeysViewController(KeysViewController* keys) { keysViewController_ = keys; }

  void updateController() override;
  void setValue(float value, FenzControl* sender) override;
  void incValueFrom(FenzControl* sender) override;
  void decValueFrom(FenzControl* sender) override;
  void toggleValueFrom(FenzControl* sender) override;
  // A touch on the tempo's value, at t seconds.
  void tapAt(double t) override;
  void exit(QObject* sender);

  DigiButton* exitButton() const { return exitButton_; }
  const fenz::keys::TapTempo& tapTempo() const { return tapTempo_; }

 protected:
  QWidget* loadView() override;
  void viewDidLoad() override;

 private:
  MainViewController* main() const;
  // What a change of the slot's parameter means beyond its value.
  void afterChange(int slot);

  QPointer<KeysViewController> keysViewController_;
  QPointer<DigiButton> exitButton_;
  fenz::keys::TapTempo tapTempo_;
};
