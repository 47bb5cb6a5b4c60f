#pragma once
// Where a drawing meets the screen's pixels. A 1-point line centred on a whole coordinate covers
// two half pixels at 1x and blends into the ground, and a rectangle's outline stroked on its own
// edges loses the outer half of its top and left lines to the clip while its bottom and right
// lines spread over two pixels. These functions put outlines, fills, marks and text origins on
// whole device pixels, so a frame is solid pixels of its colour at every pixel ratio.

#include <QPointF>
#include <QRectF>

namespace fenz::ui {

// v, in points, moved to the nearest device-pixel edge.
double snapToPixel(double v, double devicePixelRatio);
QPointF snapToPixel(QPointF p, double devicePixelRatio);
// Each edge of r moved to its nearest device-pixel edge.
QRectF snapToPixels(const QRectF& r, double devicePixelRatio);

// A pen a whole number of device pixels wide (at least one), in points.
double pixelPenWidth(double widthPoints, double devicePixelRatio);

struct PixelStroke {
  QRectF path;   // the rectangle to stroke
  double width;  // the pen's width, in points
};
// The outline of r drawn just inside it, each of its four edges the same whole number of device
// pixels thick: the path runs on the pen's centre line, half a pen in from r's edges (which are
// snapped to pixels first).
PixelStroke insideStroke(const QRectF& r, double widthPoints, double devicePixelRatio);

}  // namespace fenz::ui
