/*
 * Forwards a press to the target as a toggle request and leaves the value alone; the button's text
 * changes when setValue is called.
 */
#include "ui/controls/FenzDigiToggle.h"

#include "ui/controls/FenzTarget.h"
#include "ui/lcd/DigiButton.h"

FenzDigiToggle::FenzDigiToggle(QWidget* parent) : FenzControl(parent), button_(new DigiButton(this)) {
  button_->setShowsTouchWhenHighlighted(true);
  button_->setCentered(true);
  button_->setDigiTitle("");
  connect(button_, &QAbstractButton::pressed, this, &FenzDigiToggle::toggleAction);
}

void FenzDigiToggle::resizeEvent(QResizeEvent* e) {
  button_->setGeometry(rect());
  FenzControl::resizeEvent(e);
}

void FenzDigiToggle::setValue(float v) {
  FenzControl::setValue(v);
  // The base call formats valueStr_ first, so the button gets the new text.
  button_->setDigiTitle(valueStr_);
}

void FenzDigiToggle::setDark(bool on) {
  button_->setDark(on);
}

void FenzDigiToggle::toggleAction() {
  if (FenzTarget* t = target()) t->toggleValueFrom(this);
}
