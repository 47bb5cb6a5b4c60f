/*
 * Paints the band from the viewport last reported through viewportChangedLeft and turns one
 * finger's horizontal travel into scrollOctaves calls on the playing keyboard. A drag does not
 * touch left_ or width_ itself: the band moves when a new viewport is reported.
 */
#include "app/screens/keys/OverviewButton.h"

#include <QPainter>

#include "app/main/MainViewController.h"
#include "ui/keyboard/KeyboardOverview.h"
#include "ui/keyboard/KeyboardView.h"
#include "ui/kvz/KVZGraphics.h"
#include "ui/lcd/DigiColor.h"

using fenz::ui::TouchEvent;

OverviewButton::OverviewButton(QWidget* parent) : DigiButton(parent) {
  setDigiTitle(nullptr);
}

// The listener is cleared only while it is still this strip, so a keyboard already handed to
// another listener keeps it.
OverviewButton::~OverviewButton() {
  // A keyboard outlives the panel that holds the strip; it must not tell a strip that is gone.
  for (const QPointer<KeyboardView>& kb : keyboards_)
    if (kb && kb->listener() == this) kb->setListener(nullptr);
}

void OverviewButton::setMainViewController(MainViewController* main) {
  mainViewController_ = main;
  // Both keyboards are kept, since either may have this strip as its listener by the time the
  // strip is destroyed.
  keyboards_ = {main ? main->perfKeysView() : nullptr, main ? main->transKeysView() : nullptr};
}

void OverviewButton::viewportChangedLeft(float left, float width) {
  left_ = left;
  width_ = width;
  update();
}

QRectF OverviewButton::windowRect() const {
  return fenz::ui::overviewWindowRect(innerRect(), left_, width_);
}

void OverviewButton::drawRect(const QRectF& rect) {
  DigiButton::drawRect(rect);
  QPainter* p = KVZGraphicsGetCurrentContext();
  if (!p) return;
  octaveWidth_ = fenz::ui::overviewOctaveWidth(innerRect().width());
  p->fillRect(windowRect(), DigiColor::shadowColor());
}

void OverviewButton::touchesBegan(const TouchEvent& e) {
  if (tracking_ || e.touches.isEmpty()) return;
  tracking_ = true;
  touchId_ = e.touches.front().id;
  lastPoint_ = e.touches.front().location;
}

void OverviewButton::touchesMoved(const TouchEvent& e) {
  if (!tracking_) return;
  for (const fenz::ui::Touch& t : e.touches) {
    if (t.id != touchId_) continue;
    const double dx = t.location.x() - lastPoint_.x();
    // Moving lastPoint_ on each time makes every call scroll by the new travel alone: x at 100,
    // 110, 125 gives 10, then 15.
    lastPoint_ = t.location;
    MainViewController* main = mainViewController_.data();
    if (KeyboardView* keys = main ? main->keysView() : nullptr)
      keys->scrollOctaves(fenz::ui::overviewDragOctaves(dx, innerRect().width()));
  }
}

void OverviewButton::touchesEnded(const TouchEvent& e) {
  endTouch(e);
}

void OverviewButton::touchesCancelled(const TouchEvent& e) {
  endTouch(e);
}

void OverviewButton::endTouch(const TouchEvent& e) {
  for (const fenz::ui::Touch& t : e.touches)
    if (tracking_ && t.id == touchId_) tracking_ = false;
}
