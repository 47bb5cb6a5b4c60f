/*
 * Turns one finger's vertical drag into a value in relative steps. The start of a touch only
 * stores its y; each accepted move, and the release of a wheel without spring, applies the
 * distance from the stored y and stores the new one. The target is then told and a repaint
 * requested.
 */
#include "ui/controls/FenzWheel.h"

#include <QPainter>

#include "ui/controls/FenzTarget.h"
#include "ui/kvz/KVZGraphics.h"
#include "ui/time/UiClock.h"

namespace wheel = fenz::ui::wheel;
using fenz::ui::TouchEvent;

FenzWheel::FenzWheel(QWidget* parent)
    : FenzControl(parent),
      wheelImg_{fenz::ui::Image::named("wheel_base.png"), fenz::ui::Image::named("wheel_base2.png")},
      indexImg_(fenz::ui::Image::named("wheel_index.png")),
      travel_(wheel::travelFor(fenz::ui::deviceFamily())),
      mark_(wheel::markFor(fenz::ui::deviceFamily())) {
  // The interface clock, as the touches' time stamps: the first move is measured from the load.
  throttle_.reset(fenz::ui::uiClock().now());
  FenzControl::setValue(wheel::kRestValue);
}

// Does not tell the target and leaves lastY_ alone, so a value set during a drag is the one the
// next move adds to.
void FenzWheel::setValue(float v) {
  FenzControl::setValue(v);
  updateLayer();
}

QRectF FenzWheel::markFrame() const {
  const QRectF b = bounds();
  const fenz::ui::ModelRect r = wheel::markFrame({static_cast<float>(b.x()), static_cast<float>(b.y()),
                                                  static_cast<float>(b.width()), static_cast<float>(b.height())},
                                                 travel_, mark_, value());
  return QRectF(r.x, r.y, r.w, r.h);
}

void FenzWheel::updateFromTouches(float y) {
  // Must run before lastY_ is overwritten, or the distance would be 0. On the phone's 83-point
  // travel, 16.6 points upwards add 0.2.
  FenzControl::setValue(wheel::draggedValue(value(), y, lastY_, travel_));
  lastY_ = y;
  imgIdx_ = wheel::nextImage(imgIdx_);
}

// Both the body and the mark show at the next paint, at once (no animation).
void FenzWheel::updateLayer() {
  setNeedsDisplay();
}

void FenzWheel::report() {
  if (FenzTarget* t = target()) t->setValue(value(), this);
}

void FenzWheel::touchesBegan(const TouchEvent& e) {
  if (const fenz::ui::Touch* t = touch_.began(e)) lastY_ = static_cast<float>(t->location.y());
}

void FenzWheel::touchesMoved(const TouchEvent& e) {
  const fenz::ui::Touch* t = touch_.find(e);
  // The finger is checked first, so another finger's move does not use up the interval. A dropped
  // move leaves lastY_ as it was, and the next accepted one covers the whole distance.
  if (!t || !throttle_.accept(t->timestamp)) return;
  updateFromTouches(static_cast<float>(t->location.y()));
  report();
  updateLayer();
}

void FenzWheel::touchesEnded(const TouchEvent& e) {
  if (const fenz::ui::Touch* t = touch_.ended(e)) release(*t);
}

void FenzWheel::touchesCancelled(const TouchEvent& e) {
  if (const fenz::ui::Touch* t = touch_.ended(e)) release(*t);
}

void FenzWheel::release(const fenz::ui::Touch& t) {
  if (springBack_) {
    // The finger's last place does not matter here: the value goes straight to 0.5, and the target
    // hears of it through report below.
    FenzControl::setValue(wheel::kRestValue);
    imgIdx_ = wheel::nextImage(imgIdx_);
  } else {
    // Moves dropped by the throttle still count: the release works from the last handled place.
    updateFromTouches(static_cast<float>(t.location.y()));
  }
  report();
  updateLayer();
}

void FenzWheel::drawRect(const QRectF&) {
  QPainter* p = KVZGraphicsGetCurrentContext();
  if (!p) return;
  wheelImg_[imgIdx_].draw(*p, bounds());
  indexImg_.draw(*p, markFrame());
}
