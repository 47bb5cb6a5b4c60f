/*
 * Paints one named image, loaded at construction, into the view's bounds, and lets mouse events
 * pass through to other widgets.
 */
#include "media/library/MediaGroundView.h"

#include "ui/kvz/KVZGraphics.h"

MediaGroundView::MediaGroundView(QWidget* parent) : KVZView(parent), image_(fenz::ui::Image::named(kImageName)) {
  // Touches belong to the list above it.
  setAttribute(Qt::WA_TransparentForMouseEvents);
}

void MediaGroundView::drawRect(const QRectF&) {
  if (QPainter* p = KVZGraphicsGetCurrentContext()) image_.draw(*p, bounds());
}
