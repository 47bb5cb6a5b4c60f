#pragma once
// A one-button toggle: each touch asks the target for the next step; the button shows the value.

#include "ui/controls/FenzControl.h"

class DigiButton;

class FenzDigiToggle : public FenzControl {
  Q_OBJECT

 public:
  explicit FenzDigiToggle(QWidget* parent = nullptr);

  void setValue(float v) override;
  void setDark(bool on);
  void toggleAction();
  DigiButton* button() const { return button_; }

 protected:
  void resizeEvent(QResizeEvent* e) override;

 private:
  DigiButton* button_;
};
