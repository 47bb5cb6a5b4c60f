/*
 * Paints a bar from a stored progress that is kept finite and within 0..1, so painting has only to
 * turn it into a width.
 */
#include "media/soundcloud/LcdProgressView.h"

#include <QPainter>
#include <algorithm>
#include <cmath>

#include "ui/lcd/DigiColor.h"

namespace fenz::media {

double progressFillWidth(double width, double progress) {
  // Written as a negated test so that a width that is not a number gives 0 too; a width of 200 at
  // 0.25 gives 50.
  if (!std::isfinite(progress) || !(width > 0.0)) return 0.0;
  return width * std::clamp(progress, 0.0, 1.0);
}

LcdProgressView::LcdProgressView(QWidget* parent) : QWidget(parent) {}

void LcdProgressView::setProgress(double progress) {
  const double p = std::isfinite(progress) ? std::clamp(progress, 0.0, 1.0) : 0.0;
  if (p == progress_) return;
  progress_ = p;
  update();
}

void LcdProgressView::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const QRectF face = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
  const double radius = std::min(4.0, face.height() / 2);
  p.setPen(QPen(DigiColor::foregroundColor(), 1.0));
  p.setBrush(DigiColor::backgroundColor());
  p.drawRoundedRect(face, radius, radius);
  // On a very small widget this rectangle can have a negative width, which progressFillWidth turns
  // into no fill.
  const QRectF inner = face.adjusted(2, 2, -2, -2);
  const double fill = progressFillWidth(inner.width(), progress_);
  if (fill <= 0.0) return;
  p.setPen(Qt::NoPen);
  p.setBrush(DigiColor::foregroundColor());
  p.drawRoundedRect(QRectF(inner.topLeft(), QSizeF(fill, inner.height())), radius - 1, radius - 1);
}

}  // namespace fenz::media
