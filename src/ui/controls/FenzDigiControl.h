#pragma once
// The stepper: "-", the value, "+". Each press of a button asks the target for one step down or
// up (with optional auto-repeat while held); touching the value tells the tap target the touch's
// time (tap tempo).

#include "ui/controls/FenzControl.h"
#include "ui/time/RepeatPress.h"

class DigiButton;
class FenzDigiControlTarget;

class FenzDigiControl : public FenzControl {
  Q_OBJECT

 public:
  explicit FenzDigiControl(QWidget* parent = nullptr);

  void setValue(float v) override;
  void setRepeat(bool on);
  FenzDigiControlTarget* tapTarget() const { return tapTarget_; }
  void setTapTarget(FenzDigiControlTarget* target) { tapTarget_ = target; }

  void decAction();
  void decActionEnd();
  void incAction();
  void incActionEnd();

  DigiButton* digiDec() const { return digiDec_; }
  DigiButton* digiInc() const { return digiInc_; }
  DigiButton* digiLabel() const { return digiLabel_; }
  bool repeatTimerRunning() const { return incRepeat_.timerRunning() || decRepeat_.timerRunning(); }

  void touchesBegan(const fenz::ui::TouchEvent& e) override;

 protected:
  void resizeEvent(QResizeEvent* e) override;

 private:
  DigiButton* digiDec_;
  DigiButton* digiInc_;
  DigiButton* digiLabel_;
  fenz::ui::RepeatPress incRepeat_;
  fenz::ui::RepeatPress decRepeat_;
  FenzDigiControlTarget* tapTarget_ = nullptr;
};
