/*
 * Draws a slider and turns drags into values. touchesBegan notes the starting point, and each
 * touchesMoved turns the distance since the last point into a new value, tells the target and
 * moves the bar. The outline and centre mark live in a cached track, redrawn after a change of
 * size or layout, while the bar is painted over it each time.
 */
#include "ui/lcd/DigiSlider.h"

#include <QPainter>

#include "ui/kvz/KVZGraphics.h"
#include "ui/lcd/DigiColor.h"
#include "ui/lcd/LcdShadow.h"
#include "ui/lcd/SliderGeometry.h"
#include "ui/paint/PixelGrid.h"

using fenz::ui::TouchEvent;

DigiSlider::DigiSlider(QWidget* parent) : KVZView(parent) {
  setValue(0.75f);
}

DigiSlider::DigiSlider(const QRectF& frame, QWidget* parent) : DigiSlider(parent) {
  setGeometry(frame.toAlignedRect());
}

void DigiSlider::setValue(float v) {
  value_ = v;
  // The bar is drawn over the cached track, so moving it costs no shadow.
  update();
}

void DigiSlider::setIsVertical(bool on) {
  isVertical_ = on;
  track_.invalidate();
  update();
}

void DigiSlider::setIsCentered(bool on) {
  isCentered_ = on;
  track_.invalidate();
  update();
}

QRectF DigiSlider::barRect() const {
  return fenz::ui::sliderBarRect(value_, bounds().size(), isVertical_, isCentered_);
}

void DigiSlider::touchesBegan(const TouchEvent& e) {
  // Records the point and leaves the value alone, so a tap without movement changes nothing.
  if (e.touches.isEmpty()) return;
  lastX_ = static_cast<float>(e.touches.front().location.x());
  lastY_ = static_cast<float>(e.touches.front().location.y());
}

void DigiSlider::touchesMoved(const TouchEvent& e) {
  if (e.touches.isEmpty()) return;
  const QPointF p = e.touches.front().location;
  const float v = static_cast<float>(
      fenz::ui::sliderDragValue(value_, p.x() - lastX_, p.y() - lastY_, bounds().size(), isVertical_));
  // Must follow the calculation, which needs the previous point. Touches at x 10, 14 and 20 give
  // steps of 4 and 6; without this the second would be 10.
  lastX_ = static_cast<float>(p.x());
  lastY_ = static_cast<float>(p.y());
  // The target hears first; setValue(v) then has the last word, even if the target set this slider
  // during the call.
  if (target_) target_->setValue(v, this);
  setValue(v);
}

void DigiSlider::drawRect(const QRectF&) {
  QPainter* p = KVZGraphicsGetCurrentContext();
  if (!p) return;
  const double ratio = KVZGraphicsDevicePixelRatio(*p);
  track_.paint(*p, size(), fenz::ui::lcdShadow(), [this, ratio](QPainter& tp) {
    const QRectF b = bounds();
    const fenz::ui::PixelStroke outline =
        fenz::ui::insideStroke(QRectF(b.x(), b.y(), b.width() - 10.0, b.height() - 10.0), 1.0, ratio);
    tp.setPen(QPen(DigiColor::foregroundColor(), outline.width, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    tp.setBrush(Qt::NoBrush);
    tp.drawRect(outline.path);
    if (isCentered_) {
      // The 12 is the 10 left for the shadow plus the mark's own 2: at height 110 the mark spans
      // 49 to 51, around the middle of the 100-high track.
      const QRectF mark = isVertical_ ? QRectF(b.x(), b.y() + (b.height() - 12.0) / 2.0, b.width() - 10.0, 2.0)
                                      : QRectF(b.x() + (b.width() - 12.0) / 2.0, b.y(), 2.0, b.height() - 10.0);
      tp.fillRect(fenz::ui::snapToPixels(mark, ratio), DigiColor::foregroundColor());
    }
  });
  // The bar's edges on whole pixels too, so its end is as sharp as the track.
  QColor bar = DigiColor::foregroundColor();
  // Half transparent, so the outline and centre mark show through the bar.
  bar.setAlphaF(0.5f);
  p->fillRect(fenz::ui::snapToPixels(barRect(), ratio), bar);
}

void DigiSlider::resizeEvent(QResizeEvent* e) {
  track_.invalidate();
  KVZView::resizeEvent(e);
}
