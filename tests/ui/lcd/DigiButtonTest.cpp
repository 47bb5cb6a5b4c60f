/*
 * Checks the LCD-style button: its one- or two-line title, the image that can replace it, and its
 * press signals. A title is split at the newline when set, but measured and, if needed, shortened
 * only when the button is drawn, so tests of the shortening draw first and read the title
 * afterwards. Shortening changes the stored title itself, which is why it must not happen twice.
 */
#include <gtest/gtest.h>

#include <QFontInfo>
#include <QImage>
#include <QPainter>
#include <QTest>

#include "ui/lcd/DigiButton.h"
#include "ui/lcd/DigiTitleLayout.h"

namespace {

// Draws the button once (titles are measured at drawing).
void draw(DigiButton& b) {
  // Rendering into an image runs the paint code without a window.
  QImage img(b.size(), QImage::Format_ARGB32_Premultiplied);
  img.fill(Qt::transparent);
  b.render(&img);
}

TEST(DigiButton, StartsTitledDefaultFramedWithAnInsetOfTen) {
  DigiButton b(QRectF(0, 0, 80, 40), nullptr);
  EXPECT_STREQ(b.digiTitle(), "Default");
  EXPECT_EQ(b.line2(), nullptr);
  EXPECT_TRUE(b.hasFrame());
  EXPECT_FALSE(b.centered());
  // The inset is taken off the right and bottom alone: 80 - 10 = 70 wide, 40 - 10 = 30 high, with
  // the origin still at 0, 0.
  EXPECT_EQ(b.innerRect(), QRectF(0, 0, 70, 30));
}

TEST(DigiButton, ANewlineStartsTheSecondLineAndASignIsDrawnLarger) {
  DigiButton b;
  b.setDigiTitle("Oct\n+");
  EXPECT_STREQ(b.digiTitle(), "Oct");
  EXPECT_STREQ(b.line2(), "+");
  EXPECT_TRUE(fenz::ui::isTitleSign(QString("+")));
  EXPECT_TRUE(fenz::ui::isTitleSign(QString("-")));
  EXPECT_FALSE(fenz::ui::isTitleSign(QString("+1")));
  EXPECT_EQ(fenz::ui::digiTitleFont(true).pixelSize(), 12);
  EXPECT_EQ(fenz::ui::digiTitleFont(false).pixelSize(), 14);
  EXPECT_EQ(fenz::ui::digiLine2Font(true).pixelSize(), 18);
  EXPECT_EQ(fenz::ui::digiLine2Font(false).pixelSize(), 12);
  EXPECT_TRUE(QFontInfo(fenz::ui::digiTitleFont(false)).bold());
  const fenz::ui::DigiTitleBaselines two = fenz::ui::digiTitleBaselines(QRectF(0, 0, 70, 30), true);
  EXPECT_DOUBLE_EQ(two.line1, 12.5);
  EXPECT_DOUBLE_EQ(two.line2, 25.8);
  // A single line sits between the two baselines above.
  EXPECT_DOUBLE_EQ(fenz::ui::digiTitleBaselines(QRectF(0, 0, 70, 30), false).line1, 19.0);
}

TEST(DigiButton, ImageAndTitleReplaceEachOther) {
  DigiButton b;
  const fenz::ui::Image image = fenz::ui::Image::named("switch_on.png");
  ASSERT_FALSE(image.isNull());
  b.setImage(image);
  // The title becomes null, not empty, when an image takes its place.
  EXPECT_EQ(b.digiTitle(), nullptr);
  b.setDigiTitle("Hold\nOn");
  EXPECT_TRUE(b.image().isNull());
  EXPECT_STREQ(b.line2(), "On");
}

TEST(DigiButton, ALongLeftAlignedTitleIsShortenedOnceAndACentredOneNever) {
  DigiButton b(QRectF(0, 0, 80, 40), nullptr);
  b.setDigiTitle("Filter Envelop");  // 14 characters, far wider than a 70-point face
  draw(b);
  const std::string shortened = b.digiTitle();
  EXPECT_TRUE(shortened.ends_with("..."));
  // At least three characters stay in front of the three dots. The exact length depends on the
  // font's metrics, so a range is checked.
  EXPECT_GE(shortened.size(), 6u);
  EXPECT_LT(shortened.size(), 14u);
  EXPECT_DOUBLE_EQ(b.titleX(), 6.0);
  // The drawing cleared this flag. Were it still set, the next drawing would measure the shortened
  // title again and could cut it further.
  EXPECT_FALSE(b.needsRecalcTitleLength());
  draw(b);
  EXPECT_EQ(b.digiTitle(), shortened);

  DigiButton c(QRectF(0, 0, 80, 40), nullptr);
  c.setCentered(true);
  c.setDigiTitle("Filter Envelop");
  draw(c);
  EXPECT_STREQ(c.digiTitle(), "Filter Envelop");
  EXPECT_LT(c.titleX(), 0.0);  // wider than the face, centred over it

  // The face is 30 - 10 = 20 wide, too narrow for the title. Its 6 characters are no more than the
  // shortest cut form, three letters and three dots, so it stays whole.
  DigiButton shortOne(QRectF(0, 0, 30, 40), nullptr);
  shortOne.setDigiTitle("Cutoff");
  draw(shortOne);
  EXPECT_STREQ(shortOne.digiTitle(), "Cutoff");
}

TEST(DigiButton, ANonAsciiTitleIsNeverCutInsideACharacter) {
  DigiButton b(QRectF(0, 0, 80, 40), nullptr);
  b.setDigiTitleFromString(QString::fromUtf8("Régénération ultime"));
  draw(b);
  const QByteArray utf8(b.digiTitle());
  EXPECT_TRUE(utf8.endsWith("..."));
  // A character cut in half would decode to a replacement character and give other bytes when
  // encoded again.
  EXPECT_EQ(QString::fromUtf8(utf8).toUtf8(), utf8);  // valid UTF-8: nothing was split
  EXPECT_TRUE(QString::fromUtf8("Régénération ultime").startsWith(QString::fromUtf8(utf8.chopped(3))));
}

TEST(DigiButton, InverseWithoutAFrameDrawsOnlyTheTextInTheBackgroundColour) {
  DigiButton b(QRectF(0, 0, 80, 40), nullptr);
  b.setHasFrame(false);
  b.setInverse(true);
  // Upright bars give solid strokes, so the row at y 15 that is scanned below is sure to cross
  // some.
  b.setDigiTitle("||||||||");
  QImage img(b.size(), QImage::Format_ARGB32_Premultiplied);
  img.fill(Qt::transparent);
  b.render(&img);
  // No filled face: the face's corner stays clear, and some text pixels are pale.
  EXPECT_EQ(qAlpha(img.pixel(2, 2)), 0);
  bool pale = false;
  for (int x = 0; x < 70 && !pale; ++x) {
    const QColor c = QColor::fromRgba(img.pixel(x, 15));
    // Nearly opaque and light; the limits leave room for the softened edges of the strokes.
    pale = c.alpha() > 200 && c.red() > 150;
  }
  EXPECT_TRUE(pale);
}

TEST(DigiButton, PressedOnTouchDownReleasedAtEveryEndClickedOnlyInside) {
  DigiButton b(QRectF(0, 0, 60, 40), nullptr);
  int pressed = 0, released = 0, clicked = 0;
  QObject::connect(&b, &QAbstractButton::pressed, [&] { ++pressed; });
  QObject::connect(&b, &QAbstractButton::released, [&] { ++released; });
  QObject::connect(&b, &QAbstractButton::clicked, [&] { ++clicked; });
  QTest::mouseClick(&b, Qt::LeftButton, {}, QPoint(10, 10));
  EXPECT_EQ(std::tie(pressed, released, clicked), std::make_tuple(1, 1, 1));
  QTest::mousePress(&b, Qt::LeftButton, {}, QPoint(10, 10));
  EXPECT_TRUE(b.isDown());
  QTest::mouseMove(&b, QPoint(100, 100));
  EXPECT_FALSE(b.isDown());
  QTest::mouseRelease(&b, Qt::LeftButton, {}, QPoint(100, 100));
  // Sliding out and letting go outside add one press and one release together, and no click.
  EXPECT_EQ(std::tie(pressed, released, clicked), std::make_tuple(2, 2, 1));
  b.setEnabled(false);
  QTest::mouseClick(&b, Qt::LeftButton, {}, QPoint(10, 10));
  EXPECT_EQ(pressed, 2);
}

}  // namespace
