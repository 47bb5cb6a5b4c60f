/*
 * Checks the drop shadow by the pixels it leaves, the LCD shadow styles by their numbers, and the
 * interface font by what Qt resolves and measures. Each test stands alone and needs no window,
 * since it works on small QImages, plain style values or font metrics.
 */
#include <gtest/gtest.h>

#include <QFontInfo>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>

#include "ui/lcd/LcdShadow.h"
#include "ui/paint/DropShadow.h"
#include "ui/paint/Fonts.h"

namespace {

using fenz::ui::ShadowStyle;

TEST(DropShadow, TheBlurSpreadsASpotEvenlyAndKeepsItsWeight) {
  QImage spot(1, 1, QImage::Format_ARGB32_Premultiplied);
  spot.fill(Qt::black);
  // The margin is added on each side of the one-pixel spot, so the spot's own place in the result
  // is row and column `margin`.
  const int margin = fenz::ui::blurMargin(2.0);
  const QImage blurred = fenz::ui::blurAlpha(spot, 2.0, margin);
  ASSERT_EQ(blurred.width(), 1 + 2 * margin);
  // The opaque spot has alpha 255, so the blurred bytes must add up to about that.
  long total = 0;
  for (int y = 0; y < blurred.height(); ++y)
    for (int x = 0; x < blurred.width(); ++x) total += blurred.constScanLine(y)[x];
  EXPECT_NEAR(total, 255, 40);  // rounding in each pass
  const uchar* middle = blurred.constScanLine(margin);
  EXPECT_EQ(middle[margin - 2], middle[margin + 2]);
  EXPECT_GT(middle[margin], middle[margin + 2]);
}

TEST(DropShadow, TheShadowLiesDownAndRightOfTheShapeInItsColour) {
  QImage canvas(40, 40, QImage::Format_ARGB32_Premultiplied);
  canvas.fill(Qt::white);
  fenz::ui::ShadowedFace face;
  int drawn = 0;
  auto draw = [&](QPainter& p) {
    ++drawn;
    p.fillRect(QRectF(10, 10, 10, 10), Qt::black);
  };
  // With no blur the shadow is a hard square from 13 to 23, the face's 10 to 20 moved by 3. So
  // (15, 15) lies in both and shows the face on top, while (22, 22) lies in the shadow alone.
  const ShadowStyle style{QPointF(3, 3), 0.0, QColor(255, 0, 0)};
  {
    QPainter p(&canvas);
    face.paint(p, canvas.size(), style, draw);
    face.paint(p, canvas.size(), style, draw);  // the second paint composites the kept images
  }
  EXPECT_EQ(drawn, 1);
  EXPECT_EQ(QColor(canvas.pixel(15, 15)), QColor(Qt::black));
  EXPECT_EQ(QColor(canvas.pixel(22, 22)), QColor(255, 0, 0));  // shadow only
  EXPECT_EQ(QColor(canvas.pixel(8, 8)), QColor(Qt::white));    // nothing up and left
  face.invalidate();
  {
    QPainter p(&canvas);
    face.paint(p, canvas.size(), style, draw);
  }
  EXPECT_EQ(drawn, 2);
}

TEST(LcdShadow, BothFamiliesCastTheShadowDownAndRight) {
  const ShadowStyle tablet = fenz::ui::lcdShadow(fenz::ui::DeviceFamily::kTablet);
  const ShadowStyle phone = fenz::ui::lcdShadow(fenz::ui::DeviceFamily::kPhone);
  EXPECT_EQ(tablet.offset, QPointF(1, 1));
  EXPECT_EQ(tablet.blur, 3.0);
  EXPECT_EQ(phone.offset, QPointF(3, 3));
  EXPECT_EQ(phone.blur, 4.0);
  // rgb() leaves the alpha out, so the opacity is checked apart.
  EXPECT_EQ(phone.color.rgb(), QColor(71, 76, 138).rgb());
  EXPECT_NEAR(phone.color.alphaF(), 0.5, 0.01);
}

TEST(Fonts, LiberationSansIsTheFaceOnEveryMachine) {
  for (bool bold : {false, true}) {
    // QFontInfo reports the font Qt really found, so a silent substitute would show up here.
    const QFontInfo info(fenz::ui::interfaceFont(14, bold));
    EXPECT_EQ(info.family(), "Liberation Sans");
    EXPECT_EQ(info.bold(), bold);
    EXPECT_EQ(info.pixelSize(), 14);
  }
}

TEST(Fonts, HintingMeasuresTextAsTheUnhintedDesignDoes) {
  // Titles are measured once and shortened alike at every scale: the vertical hinting that makes
  // 1x text crisp must not change a single advance.
  const char* texts[] = {"Osc2 Detune 3", "Filter Envelope Amount", "120 BPM", "Wave", "R\u00e9g\u00e9n\u00e9ration"};
  for (int size = 9; size <= 24; ++size)
    for (bool bold : {false, true})
      for (const char* text : texts) {
        const QFont hinted = fenz::ui::interfaceFont(size, bold);
        // A copy, so that the two fonts differ in nothing but the hinting preference.
        QFont plain = hinted;
        plain.setHintingPreference(QFont::PreferNoHinting);
        const QString s = QString::fromUtf8(text);
        EXPECT_DOUBLE_EQ(QFontMetricsF(hinted).horizontalAdvance(s), QFontMetricsF(plain).horizontalAdvance(s))
            << text << " at " << size << (bold ? " bold" : "");
      }
}

}  // namespace
