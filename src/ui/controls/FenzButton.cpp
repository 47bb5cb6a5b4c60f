#include "ui/controls/FenzButton.h"

#include <QPainter>

#include "platform/settings/Settings.h"
#include "ui/controls/FenzTarget.h"
#include "ui/kvz/KVZGraphics.h"
#include "ui/time/UiClock.h"

namespace knob = fenz::ui::knob;
using fenz::ui::TouchEvent;

void FenzButton::registerDefaults(fenz::Settings& settings) {
  settings.registerDefault(kVerticalModeKey, std::string("NO"));
}

FenzButton::FenzButton(QWidget* parent)
    : FenzControl(parent),
      knob_(fenz::ui::Image::named("knob_index.png")),
      knobShaddow_(fenz::ui::Image::named("knob_base.png")),
      valLayer_(valueStr_) {
  throttle_.reset(fenz::ui::uiClock().now());
  if (fenz::Settings* s = fenz::Settings::shared()) {
    registerDefaults(*s);
    isVertical_ = s->boolForKey(kVerticalModeKey);
  }
  applyConstraintsAndCalcValue();
}

void FenzButton::setValue(float v) {
  angle_ = knob::angleForValue(v, sweep_);
  applyConstraintsAndCalcValue();
  adaptLayer();
}

void FenzButton::setDiscreteSteps(int n) {
  FenzControl::setDiscreteSteps(n);
  sweep_ = knob::sweepForSteps(n);
}

void FenzButton::setContinuous() {
  FenzControl::setContinuous();
  // A discrete binding narrowed the sweep; a continuous one turns the whole way again.
  sweep_ = knob::kContinuousSweep;
}

float FenzButton::calcAngle(QPointF p) const {
  return knob::lookupAngle(p, bounds().center());
}

void FenzButton::updateAngle(QPointF p) {
  if (isVertical_) {
    deltaY_ = static_cast<float>(p.y() - lastY_);
    lastY_ = p.y();
    angle_ = knob::verticalAngle(angle_, deltaY_);
  } else {
    const float a = calcAngle(p);
    angle_ += knob::rotaryDelta(a, lastTouchAngle_);
    lastTouchAngle_ = a;
    // A constrained knob clamps the sum itself: wrapping first would turn a fast move past
    // the end into a jump to the other end.
    if (!minMaxConstraint_ && !discreteSteps()) angle_ = knob::wrapAngle(angle_);
  }
  applyConstraintsAndCalcValue();
  adaptLayer();
  report();
}

void FenzButton::applyConstraintsAndCalcValue() {
  const knob::Position pos = knob::constrain(angle_, sweep_, minMaxConstraint_, discreteSteps(), numSteps());
  angle_ = pos.angle;
  displayAngle_ = pos.displayAngle;
  FenzControl::setValue(pos.value);
}

// The index turns at the next paint, at once (no animation); without a title it is not shown.
void FenzButton::adaptLayer() {
  setNeedsDisplay();
}

void FenzButton::report() {
  if (FenzTarget* t = target()) t->setValue(value(), this);
}

void FenzButton::touchesBegan(const TouchEvent& e) {
  if (e.touches.isEmpty()) return;
  const QPointF p = e.touches.front().location;
  lastTouchAngle_ = calcAngle(p);
  lastY_ = p.y();
}

void FenzButton::touchesMoved(const TouchEvent& e) {
  if (e.touches.isEmpty()) return;
  if (throttle_.accept(e.touches.front().timestamp)) updateAngle(e.touches.front().location);
}

void FenzButton::touchesEnded(const TouchEvent& e) {
  if (e.touches.isEmpty()) return;
  const fenz::ui::Touch& t = e.touches.front();
  if (t.tapCount == 2) {
    setValue(defaultValue());
    report();
  } else {
    updateAngle(t.location);
  }
}

void FenzButton::touchesCancelled(const TouchEvent& e) {
  if (!e.touches.isEmpty()) updateAngle(e.touches.front().location);
}

void FenzButton::drawRect(const QRectF&) {
  QPainter* p = KVZGraphicsGetCurrentContext();
  if (!p || !title()) return;
  knobShaddow_.draw(*p, bounds());
  valueBack_.draw(*p, bounds());
  drawTitle(bounds());
  // The index turned about the centre, and the value text above it.
  const QPointF c = bounds().center();
  p->save();
  p->translate(c);
  p->rotate(displayAngle_ * 180.0 / knob::kPi);
  p->translate(-c);
  knob_.draw(*p, bounds());
  p->restore();
  valLayer_.draw(*p, bounds());
}
