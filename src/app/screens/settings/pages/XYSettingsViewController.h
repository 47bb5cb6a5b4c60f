#pragma once
// The XY page: what the pad's two axes drive. Each axis's target is the parameter reference in
// group 0 parameter 68 (X) or 69 (Y) of the current sound; its button shows it by name and opens
// the picker ("Set X Param:", "Set Y Param:"). A confirmed choice writes the item's reference
// there and maps the MIDI controller stored under "X Controller v2" or "Y Controller v2" to it.

#include <QPointer>

#include "app/screens/settings/pages/SettingsPickerPage.h"
#include "ui/lcd/DigiButton.h"

class XYSettingsViewController : public SettingsPickerPage {
  Q_OBJECT

 public:
  explicit XYSettingsViewController(QObject* parent = nullptr);

  // The buttons' actions.
  void xParam(QObject* sender);
  void yParam(QObject* sender);
  // The buttons' titles from parameters 68 and 69.
  void updateController() override;

  // The axis being set: 1 X, 2 Y (0 before the first).
  int xyIdx() const { return xyIdx_; }
  DigiButton* xButton() const { return xButton_; }
  DigiButton* yButton() const { return yButton_; }
  DigiButton* xLabel() const { return xLabel_; }
  DigiButton* yLabel() const { return yLabel_; }

 protected:
  QWidget* loadView() override;
  void viewDidLoad() override;
  std::vector<QWidget*> pageControls() const override;
  void choose(int item) override;

 private:
  void axis(int xy);
  void titleButtons();

  int xyIdx_ = 0;
  QPointer<DigiButton> xButton_, yButton_, xLabel_, yLabel_;
};
