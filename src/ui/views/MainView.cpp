/*
 * Keeps the background image and paints it unscaled at the origin, redisplaying only on a change.
 */
#include "ui/views/MainView.h"

#include "ui/kvz/KVZGraphics.h"

void MainView::setBackImage(const fenz::ui::Image& image) {
  if (image == backImage_) return;
  backImage_ = image;
  setNeedsDisplay();
}

void MainView::drawRect(const QRectF&) {
  if (QPainter* p = KVZGraphicsGetCurrentContext()) backImage_.drawAt(*p, QPointF(0, 0));
}
