#pragma once
// A "-" value "+" selector in the LCD look. The buttons ask the target to step (with optional
// auto-repeat while held) and the label shows the target's value text; a selectable label, when
// touched, tells the target it was chosen. The target is not owned.

#include "ui/kvz/KVZView.h"
#include "ui/lcd/DigiSelectTarget.h"
#include "ui/time/RepeatPress.h"

class DigiButton;

class DigiSelect : public KVZView {
  Q_OBJECT

 public:
  explicit DigiSelect(QWidget* parent = nullptr);

  DigiSelectTarget* target() const { return target_; }
  // Keeps the target and shows its value text at once.
  void setTarget(DigiSelectTarget* target);
  void updateLabel();
  void setRepeat(bool on);
  void setSelectable(bool on);
  bool isSelectable() const { return isSelectable_; }
  void setSelected(bool on);

  void decAction();
  void decActionEnd();
  void incAction();
  void incActionEnd();
  void select();

  DigiButton* digiDec() const { return digiDec_; }
  DigiButton* digiInc() const { return digiInc_; }
  DigiButton* digiLabel() const { return digiLabel_; }
  bool repeatTimerRunning() const { return incRepeat_.timerRunning() || decRepeat_.timerRunning(); }

 protected:
  void resizeEvent(QResizeEvent* e) override;

 private:
  DigiButton* digiDec_;
  DigiButton* digiInc_;
  DigiButton* digiLabel_;
  fenz::ui::RepeatPress incRepeat_;
  fenz::ui::RepeatPress decRepeat_;
  bool isSelectable_ = false;
  QMetaObject::Connection selectPair_;
  DigiSelectTarget* target_ = nullptr;
};
