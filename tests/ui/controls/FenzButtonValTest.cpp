// The knob's value text: the palette's violet in bold like every other value, never black, and
// kept on its value plate however long the value is.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include "ui/controls/FenzButtonVal.h"
#include "ui/lcd/DigiColor.h"

namespace {

// The value drawn alone for a 96-point knob at scale, on a transparent image.
QImage drawn(const char* value, int scale) {
  QImage img(96 * scale, 96 * scale, QImage::Format_ARGB32_Premultiplied);
  img.setDevicePixelRatio(scale);
  img.fill(Qt::transparent);
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing);
  p.setRenderHint(QPainter::TextAntialiasing);
  FenzButtonVal(value).draw(p, QRectF(0, 0, 96, 96));
  return img;
}

TEST(FenzButtonVal, TheValueIsVioletOnItsPlateAtEveryLength) {
  const QColor violet = DigiColor::foregroundColor();
  for (int scale : {1, 2})
    for (const char* value : {"50 %", "Square", "Sawtooth and Square Mix 100 %"}) {
      SCOPED_TRACE(testing::Message() << value << " @" << scale);
      const QImage img = drawn(value, scale);
      int inked = 0, solid = 0, left = img.width(), right = -1;
      for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
          const QColor c = QColor::fromRgba(img.pixel(x, y));
          if (c.alpha() == 0) continue;
          ++inked;
          left = std::min(left, x);
          right = std::max(right, x);
          // Every pixel of the text is the violet, at some coverage.
          const QColor opaque = QColor::fromRgb(img.pixel(x, y));
          if (c.alpha() == 255) {
            ++solid;
            EXPECT_EQ(opaque, violet) << x << "," << y;
          }
        }
      EXPECT_GT(inked, 0);
      EXPECT_GT(solid, 0) << "no stroke fully covers a pixel: the text is not bold or not on whole pixels";
      // The plate runs from 14 to 82 points.
      EXPECT_GE(left, 14 * scale);
      EXPECT_LT(right, 82 * scale);
    }
}

TEST(FenzButtonVal, AnEmptyValueDrawsNothing) {
  const QImage img = drawn("", 1);
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x) ASSERT_EQ(qAlpha(img.pixel(x, y)), 0);
}

}  // namespace
