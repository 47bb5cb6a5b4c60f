/*
 * Fits the knob's value text to its plate, centres it and paints it as one line. On a 96 by 96
 * knob the line gets 68 - 6 = 62 points of width and its baseline lies 17.5 points below the top.
 */
#include "ui/controls/FenzButtonVal.h"

#include <QPainter>
#include <cmath>

#include "ui/kvz/KVZGraphics.h"
#include "ui/lcd/DigiColor.h"
#include "ui/lcd/DigiTitleLayout.h"
#include "ui/paint/Fonts.h"
#include "ui/paint/PixelGrid.h"

void FenzButtonVal::draw(QPainter& painter, const QRectF& bounds) const {
  if (!valueStr_ || !*valueStr_) return;
  const double h = bounds.height();
  // Rounded up, so a positive height never gives size 0: 60 points give ceil(8.75) = 9.
  const int size = static_cast<int>(std::ceil(h * 14.0 / 96.0));
  // The value plate spans 68 of the knob's 96 points; a long value is fitted inside it.
  const double plate = bounds.width() * kPlateWidth;
  const fenz::ui::FittedLine text =
      fenz::ui::fitCentredLine(QString::fromUtf8(valueStr_), size, plate - 2.0 * kPlateMargin * bounds.width());
  painter.setFont(fenz::ui::interfaceFont(text.pixelSize, true));
  painter.setPen(DigiColor::foregroundColor());
  const QPointF at(bounds.x() + (bounds.width() - text.width) / 2.0, bounds.y() + h * 17.5 / 96.0);
  painter.drawText(fenz::ui::snapToPixel(at, KVZGraphicsDevicePixelRatio(painter)), text.text);
}
