/*
 * Centres the text by its measured width and scales font and baseline with the height: 96 points
 * high gives size 14 and a baseline 17.5 points down. Null or empty text draws nothing.
 */
#include "ui/controls/FenzButtonVal.h"

#include <QFontMetricsF>
#include <QPainter>
#include <cmath>

#include "ui/paint/Fonts.h"

void FenzButtonVal::draw(QPainter& painter, const QRectF& bounds) const {
  if (!valueStr_ || !*valueStr_) return;
  const double h = bounds.height();
  const QFont font = fenz::ui::interfaceFont(static_cast<int>(std::ceil(h * 14.0 / 96.0)), false);
  const QString text = QString::fromUtf8(valueStr_);
  const double width = QFontMetricsF(font).horizontalAdvance(text);
  painter.setFont(font);
  painter.setPen(Qt::black);
  painter.drawText(QPointF(bounds.x() + (bounds.width() - width) / 2.0, bounds.y() + h * 17.5 / 96.0), text);
}
