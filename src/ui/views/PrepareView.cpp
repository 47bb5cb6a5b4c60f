/*
 * Paints the start-up picture over the whole view, then the bar's outline and its filled part on
 * top. The frame is chosen once, at construction, from the device family.
 */
#include "ui/views/PrepareView.h"

#include <QPainter>

#include "ui/kvz/KVZGraphics.h"
#include "ui/views/PrepareGeometry.h"

PrepareView::PrepareView(QWidget* parent)
    : KVZView(parent),
      prepareImage_(fenz::ui::Image::named("Default-Landscape.png")),
      fgColor_(255, 255, 255),
      prepRect_(fenz::ui::prepareBarFrame(fenz::ui::deviceFamily())) {}

void PrepareView::drawRect(const QRectF&) {
  QPainter* p = KVZGraphicsGetCurrentContext();
  if (!p) return;
  prepareImage_.draw(*p, bounds());
  p->setPen(QPen(fgColor_, 1.5));
  p->setBrush(Qt::NoBrush);
  p->drawRect(prepRect_);
  QColor bar = fgColor_;
  bar.setAlphaF(0.65f);
  // Progress is read afresh at each drawing; 0.5 on the tablet's 380-wide frame fills 190.
  p->fillRect(fenz::ui::prepareBarFill(prepRect_, progress()), bar);
}
