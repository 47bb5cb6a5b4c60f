// Outlines, fills and text origins on whole device pixels: a frame is solid pixels of its colour,
// equally thick on all four sides, at 1x, 2x and fractional ratios.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <cmath>

#include "ui/paint/PixelGrid.h"

namespace {

using fenz::ui::insideStroke;
using fenz::ui::PixelStroke;

TEST(PixelGrid, AnOutlineRunsHalfAPenInsideTheSnappedRectangle) {
  const struct {
    QRectF r;
    double width, ratio;
    QRectF path;
    double pen;
  } cases[] = {
      {{0, 0, 86, 34}, 1.0, 1.0, {0.5, 0.5, 85, 33}, 1.0},  // the face of a button
      {{0, 0, 86, 34}, 1.0, 2.0, {0.5, 0.5, 85, 33}, 1.0},  // two pixels at 2x
      {{0, 0, 86, 34}, 1.5, 1.0, {1, 1, 84, 32}, 2.0},      // a pen rounds to whole pixels
      {{0, 0, 86, 34}, 1.5, 2.0, {0.75, 0.75, 84.5, 32.5}, 1.5},
      {{0, 0, 86, 34}, 0.2, 1.0, {0.5, 0.5, 85, 33}, 1.0},          // never thinner than a pixel
      {{10.3, 4.6, 20.2, 9.9}, 1.0, 1.0, {10.5, 5.5, 20, 9}, 1.0},  // edges snapped first
      {{0, 0, 90, 30}, 1.0, 1.5, {2.0 / 3.0, 2.0 / 3.0, 90 - 4.0 / 3.0, 30 - 4.0 / 3.0}, 4.0 / 3.0},
      {{0, 0, 1, 1}, 2.0, 1.0, {1, 1, 0, 0}, 2.0},          // too small for the pen: its middle, not inverted
      {{0, 0, 86, 34}, 1.0, 0.0, {0.5, 0.5, 85, 33}, 1.0},  // no ratio counts as 1x
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.r.x() << "," << c.r.y() << " " << c.r.width() << "x" << c.r.height() << " pen "
                                    << c.width << " @" << c.ratio);
    const PixelStroke s = insideStroke(c.r, c.width, c.ratio);
    EXPECT_NEAR(s.width, c.pen, 1e-9);
    EXPECT_NEAR(s.path.x(), c.path.x(), 1e-9);
    EXPECT_NEAR(s.path.y(), c.path.y(), 1e-9);
    EXPECT_NEAR(s.path.width(), c.path.width(), 1e-9);
    EXPECT_NEAR(s.path.height(), c.path.height(), 1e-9);
  }
}

TEST(PixelGrid, SnappingMovesEachEdgeToTheNearestDevicePixel) {
  EXPECT_DOUBLE_EQ(fenz::ui::snapToPixel(12.4, 1.0), 12.0);
  EXPECT_DOUBLE_EQ(fenz::ui::snapToPixel(12.4, 2.0), 12.5);
  EXPECT_DOUBLE_EQ(fenz::ui::snapToPixel(12.6, 1.0), 13.0);
  EXPECT_EQ(fenz::ui::snapToPixel(QPointF(3.3, 7.8), 1.0), QPointF(3, 8));
  // Each edge on its own: the width follows from the snapped edges.
  EXPECT_EQ(fenz::ui::snapToPixels(QRectF(0.4, 0.6, 10.2, 10.2), 1.0), QRectF(0, 1, 11, 10));
  EXPECT_EQ(fenz::ui::snapToPixels(QRectF(0.4, 0.6, 10.2, 10.2), 2.0), QRectF(0.5, 0.5, 10, 10.5));
}

// The outline of (0, 0, 30, 20) points stroked at ratio into an image, with full antialiasing.
QImage stroked(double ratio, double penPoints) {
  const QSize px(static_cast<int>(std::lround(40 * ratio)), static_cast<int>(std::lround(30 * ratio)));
  QImage img(px, QImage::Format_ARGB32_Premultiplied);
  img.setDevicePixelRatio(ratio);
  img.fill(Qt::white);
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing);
  const PixelStroke s = insideStroke(QRectF(0, 0, 30, 20), penPoints, ratio);
  p.setPen(QPen(Qt::black, s.width, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
  p.drawRect(s.path);
  return img;
}

TEST(PixelGrid, AStrokedOutlineIsSolidAndEquallyThickOnEverySide) {
  for (double ratio : {1.0, 2.0, 1.5, 3.0}) {
    for (double pen : {1.0, 1.5, 2.0}) {
      SCOPED_TRACE(testing::Message() << "@" << ratio << " pen " << pen);
      const QImage img = stroked(ratio, pen);
      const int t = static_cast<int>(std::max(1.0, std::round(pen * ratio)));
      const int right = static_cast<int>(std::lround(30 * ratio));
      const int bottom = static_cast<int>(std::lround(20 * ratio));
      const int midX = right / 2;
      const int midY = bottom / 2;
      // Counts the solid black pixels walking in from an edge; the next one must be the ground.
      auto run = [&](int x, int y, int dx, int dy) {
        int n = 0;
        while (QColor(img.pixel(x, y)) == QColor(Qt::black)) {
          ++n;
          x += dx;
          y += dy;
        }
        EXPECT_EQ(QColor(img.pixel(x, y)), QColor(Qt::white)) << "a blended pixel after " << n;
        return n;
      };
      EXPECT_EQ(run(0, midY, 1, 0), t) << "left";
      EXPECT_EQ(run(midX, 0, 0, 1), t) << "top";
      EXPECT_EQ(run(right - 1, midY, -1, 0), t) << "right";
      EXPECT_EQ(run(midX, bottom - 1, 0, -1), t) << "bottom";
      EXPECT_EQ(QColor(img.pixel(right, midY)), QColor(Qt::white)) << "nothing outside";
      EXPECT_EQ(QColor(img.pixel(midX, bottom)), QColor(Qt::white)) << "nothing outside";
    }
  }
}

}  // namespace
