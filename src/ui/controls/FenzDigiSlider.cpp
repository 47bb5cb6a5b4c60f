/*
 * Passes values both ways between the bar and the parameter: the one-argument setValue moves the
 * bar without telling the target, the two-argument one takes the bar's change and reports it.
 */
#include "ui/controls/FenzDigiSlider.h"

#include "ui/controls/FenzTarget.h"
#include "ui/lcd/DigiSlider.h"

FenzDigiSlider::FenzDigiSlider(QWidget* parent) : FenzControl(parent), slider_(new DigiSlider(this)) {
  slider_->setTarget(this);
  setValue(0.75f);
}

FenzDigiSlider::~FenzDigiSlider() {
  // The child bar is deleted later, by the QWidget destructor, when this object's slider-target
  // part is already gone.
  slider_->setTarget(nullptr);
}

void FenzDigiSlider::resizeEvent(QResizeEvent* e) {
  slider_->setGeometry(rect());
  FenzControl::resizeEvent(e);
}

void FenzDigiSlider::setValue(float v) {
  // The bar is the display; no text is formed.
  FenzControl::setValue(v);
  slider_->setValue(v);
}

void FenzDigiSlider::setValue(float v, DigiSlider* sender) {
  if (sender != slider_) return;
  FenzControl::setValue(v);
  if (FenzTarget* t = target()) t->setValue(v, this);
}

void FenzDigiSlider::setVertical(bool on) {
  slider_->setIsVertical(on);
}

void FenzDigiSlider::setCentered(bool on) {
  slider_->setIsCentered(on);
}
