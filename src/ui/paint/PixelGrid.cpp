/*
 * Rounds positions and pen widths in device pixels, then divides back to points; insideStroke
 * joins both roundings so a frame's edge and thickness land on whole pixels.
 */
#include "ui/paint/PixelGrid.h"

#include <algorithm>
#include <cmath>

namespace fenz::ui {

namespace {

// The callers divide by the ratio, so zero, a negative number or NaN counts as 1.
double ratioOr1(double devicePixelRatio) {
  return devicePixelRatio > 0.0 ? devicePixelRatio : 1.0;
}

}  // namespace

double snapToPixel(double v, double devicePixelRatio) {
  const double r = ratioOr1(devicePixelRatio);
  return std::round(v * r) / r;
}

QPointF snapToPixel(QPointF p, double devicePixelRatio) {
  return {snapToPixel(p.x(), devicePixelRatio), snapToPixel(p.y(), devicePixelRatio)};
}

// Edges round separately, so the size may change: at 1x, 0.4 to 1.6 becomes 0 to 2.
QRectF snapToPixels(const QRectF& r, double devicePixelRatio) {
  const double left = snapToPixel(r.left(), devicePixelRatio);
  const double top = snapToPixel(r.top(), devicePixelRatio);
  return QRectF(QPointF(left, top),
                QPointF(snapToPixel(r.right(), devicePixelRatio), snapToPixel(r.bottom(), devicePixelRatio)));
}

double pixelPenWidth(double widthPoints, double devicePixelRatio) {
  const double r = ratioOr1(devicePixelRatio);
  return std::max(1.0, std::round(widthPoints * r)) / r;
}

PixelStroke insideStroke(const QRectF& r, double widthPoints, double devicePixelRatio) {
  const double w = pixelPenWidth(widthPoints, devicePixelRatio);
  const QRectF edges = snapToPixels(r.normalized(), devicePixelRatio);
  // A 10-point square with a 1-point pen at 1x gets a 9-point path from 0.5, inking 0 to 1 and 9
  // to 10.
  const double half = w / 2.0;
  // A rectangle narrower than two pens collapses onto its middle line rather than inverting.
  const double width = std::max(0.0, edges.width() - w);
  const double height = std::max(0.0, edges.height() - w);
  return {QRectF(edges.left() + half, edges.top() + half, width, height), w};
}

}  // namespace fenz::ui
