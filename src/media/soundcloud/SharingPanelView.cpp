/*
 * Paints the rounded face through the current graphics context, and paints it anew when its
 * rectangle is set.
 */
#include "media/soundcloud/SharingPanelView.h"

#include <QPainter>

#include "ui/kvz/KVZGraphics.h"
#include "ui/lcd/DigiColor.h"

void SharingPanelView::setFaceRect(const QRectF& rect) {
  face_ = rect;
  update();
}

void SharingPanelView::drawRect(const QRectF&) {
  QPainter* p = KVZGraphicsGetCurrentContext();
  if (!p) return;
  p->setRenderHint(QPainter::Antialiasing);
  p->setPen(QPen(DigiColor::foregroundColor(), 1.0));
  p->setBrush(DigiColor::backgroundColor());
  // Half a pixel inwards, so the one-pixel outline falls on whole pixels.
  p->drawRoundedRect(faceRect().adjusted(0.5, 0.5, -0.5, -0.5), kCornerRadius, kCornerRadius);
}
