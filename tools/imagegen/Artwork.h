#pragma once
// The drawing of each picture, in points, on a painter whose device carries the pixel ratio (1x
// or 2x). One look for all of them: the LCD palette (dark blue-violet on pale blue-grey), the LCD
// drop shadow the controls cast, and Liberation Sans.

#include <QColor>
#include <QFont>
#include <QRectF>
#include <QSizeF>
#include <functional>

class QPainter;

namespace imagegen {

QColor foreground(double alpha = 1.0);
QColor background(double alpha = 1.0);
// The deep ground of the start-up picture and of the pages that carry white titles.
QColor night(double alpha = 1.0);
QFont font(int pixelSize, bool bold);
// A colour part way (t, 0..1) from a towards b, alpha included.
inline QColor blend(const QColor& a, const QColor& b, double t) {
  return QColor::fromRgbF(static_cast<float>(a.redF() + (b.redF() - a.redF()) * t),
                          static_cast<float>(a.greenF() + (b.greenF() - a.greenF()) * t),
                          static_cast<float>(a.blueF() + (b.blueF() - a.blueF()) * t),
                          static_cast<float>(a.alphaF() + (b.alphaF() - a.alphaF()) * t));
}

// Draws with the tablet's LCD drop shadow under the drawing.
void withShadow(QPainter& p, QSizeF size, const std::function<void(QPainter&)>& draw);
// The outline of outer, drawn just inside it on whole device pixels as the LCD controls draw their
// frames (ui/paint/PixelGrid.h), with corners of that radius, filled with the painter's brush.
void drawFrame(QPainter& p, const QRectF& outer, const QColor& colour, double width, double radius);

void drawKnobBase(QPainter& p, QSizeF size);
void drawKnobIndex(QPainter& p, QSizeF size);
void drawValueBack(QPainter& p, QSizeF size);
void drawSwitch(QPainter& p, QSizeF size, bool on);
// The start-up picture; bar is where the progress bar's white outline will be drawn.
void drawStartup(QPainter& p, QSizeF size, QRectF bar);
void drawCredits(QPainter& p, QSizeF size);
// The on-screen keyboard's picture: 31 white keys with their black keys, the black keys where the
// keyboard's hit test puts them.
void drawKeys(QPainter& p, QSizeF size);
// The lit keys, one strip of a white key's width per semitone, where the keyboard cuts them out.
void drawKeysDown(QPainter& p, QSizeF size);

}  // namespace imagegen
