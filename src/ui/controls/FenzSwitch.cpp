/*
 * Flips its own value as a touch begins, then reports the result to the target; the end or
 * cancelling of the touch clears the touch flag and redisplays, and does not undo the flip.
 */
#include "ui/controls/FenzSwitch.h"

#include "ui/controls/FenzTarget.h"
#include "ui/kvz/KVZGraphics.h"

FenzSwitch::FenzSwitch(QWidget* parent)
    : FenzControl(parent),
      switchOnImg_(fenz::ui::Image::named("switch_on.png")),
      switchOffImg_(fenz::ui::Image::named("switch_off.png")) {}

void FenzSwitch::drawRect(const QRectF&) {
  QPainter* p = KVZGraphicsGetCurrentContext();
  if (!p || !title()) return;
  (value() > 0.0f ? switchOnImg_ : switchOffImg_).draw(*p, bounds());
  drawTitle(bounds());
}

void FenzSwitch::touchesBegan(const fenz::ui::TouchEvent&) {
  // A value above 0 counts as on, so 0.3 flips to 0.
  setValue(value() > 0.0f ? 0.0f : 1.0f);
  inTouch_ = true;
  if (FenzTarget* t = target()) t->setValue(value(), this);
}

void FenzSwitch::touchesEnded(const fenz::ui::TouchEvent&) {
  inTouch_ = false;
  setNeedsDisplay();
}

void FenzSwitch::touchesCancelled(const fenz::ui::TouchEvent&) {
  inTouch_ = false;
  setNeedsDisplay();
}
