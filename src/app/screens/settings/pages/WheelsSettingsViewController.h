#pragma once
// The Wheels page: what the modulation wheel drives, and the pitch-bend range. The wheel's target
// is the parameter reference in group 0 parameter 67 of the current sound (so it travels with the
// sound); its button shows it by name and opens the picker ("Set Wheel Param"). A confirmed
// choice writes the item's reference there and maps MIDI controller 1, the modulation wheel's, to
// it. Slot 0 (control1, a stepper) edits group 0 parameter 70, the pitch-bend interval.

#include <QPointer>

#include "app/screens/settings/pages/SettingsPickerPage.h"
#include "ui/lcd/DigiButton.h"

class WheelsSettingsViewController : public SettingsPickerPage {
  Q_OBJECT

 public:
  static constexpr int kModWheelController = 1;

  explicit WheelsSettingsViewController(QObject* parent = nullptr);

  // The button's action.
  void wheel(QObject* sender);
  // The pitch-bend control from the rack and the button's title from parameter 67.
  void updateController() override;

  DigiButton* wheelButton() const { return wheelButton_; }
  DigiButton* wheelLabel() const { return wheelLabel_; }

 protected:
  QWidget* loadView() override;
  void viewDidLoad() override;
  std::vector<QWidget*> pageControls() const override;
  void choose(int item) override;

 private:
  void titleButton();

  QPointer<DigiButton> wheelButton_;
  QPointer<DigiButton> wheelLabel_;
};
