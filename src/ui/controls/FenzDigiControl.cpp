/*
 * Turns button presses into step requests: the pressed and released signals drive one repeater per
 * direction, whose callback asks the target. A press does not change the value here; the label
 * follows when setValue is called. A touch that reaches the control itself goes to the tap target.
 */
#include "ui/controls/FenzDigiControl.h"

#include "ui/controls/FenzDigiControlTarget.h"
#include "ui/controls/FenzTarget.h"
#include "ui/lcd/DigiButton.h"

FenzDigiControl::FenzDigiControl(QWidget* parent)
    : FenzControl(parent),
      digiDec_(new DigiButton(this)),
      digiInc_(new DigiButton(this)),
      digiLabel_(new DigiButton(this)),
      incRepeat_([this] {
        // The target is read on each firing, so a rebound control asks its new target and an
        // unbound one does nothing.
        if (FenzTarget* t = target()) t->incValueFrom(this);
      }),
      decRepeat_([this] {
        if (FenzTarget* t = target()) t->decValueFrom(this);
      }) {
  for (DigiButton* b : {digiDec_, digiInc_}) {
    b->setCentered(true);
    b->setShowsTouchWhenHighlighted(true);
  }
  digiDec_->setDigiTitle("-");
  digiInc_->setDigiTitle("+");
  connect(digiDec_, &QAbstractButton::pressed, this, &FenzDigiControl::decAction);
  connect(digiDec_, &QAbstractButton::released, this, &FenzDigiControl::decActionEnd);
  connect(digiInc_, &QAbstractButton::pressed, this, &FenzDigiControl::incAction);
  connect(digiInc_, &QAbstractButton::released, this, &FenzDigiControl::incActionEnd);
  digiLabel_->setHasFrame(false);
  digiLabel_->setCentered(true);
  digiLabel_->setDigiTitle("");
  // Disabled, so a touch on the value reaches the stepper (tap tempo).
  digiLabel_->setEnabled(false);
}

void FenzDigiControl::resizeEvent(QResizeEvent* e) {
  const int w = width();
  const int h = height();
  digiDec_->setGeometry(0, 0, h, h);
  digiInc_->setGeometry(w - h, 0, h, h);
  // At 200 by 40 the buttons take 40 points at each end and the label the 120 between; a width
  // under two heights gives an empty label, not a negative one.
  digiLabel_->setGeometry(h, 0, std::max(0, w - 2 * h), h);
  FenzControl::resizeEvent(e);
}

void FenzDigiControl::setValue(float v) {
  FenzControl::setValue(v);
  // The base call has just formatted this buffer, so it must come first.
  digiLabel_->setDigiTitle(valueStr_);
}

void FenzDigiControl::setRepeat(bool on) {
  incRepeat_.setRepeat(on);
  decRepeat_.setRepeat(on);
}

void FenzDigiControl::decAction() {
  decRepeat_.press();
}

void FenzDigiControl::decActionEnd() {
  decRepeat_.release();
}

void FenzDigiControl::incAction() {
  incRepeat_.press();
}

void FenzDigiControl::incActionEnd() {
  incRepeat_.release();
}

void FenzDigiControl::touchesBegan(const fenz::ui::TouchEvent& e) {
  // Only the first touch of the event counts as a tap.
  if (tapTarget_ && !e.touches.isEmpty()) tapTarget_->tapAt(e.touches.front().timestamp);
}
