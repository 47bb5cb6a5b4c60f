/*
 * Checks the button's title rules by calling the layout functions and its look by reading back
 * rendered pixels. Titles are measured at drawing, so a test that depends on shortening or
 * placement must render the button before it asks for the result. The face is ten points narrower
 * and lower than the widget, and the pixel coordinates below refer to that face: a 96 x 44 button
 * has one of 86 x 34. The device family is shared state, so the tests that switch it put the
 * tablet back at their end.
 */
#include <gtest/gtest.h>

#include <QFontInfo>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QTest>
#include <algorithm>
#include <cmath>

#include "ui/DeviceFamily.h"
#include "ui/lcd/DigiButton.h"
#include "ui/lcd/DigiColor.h"
#include "ui/lcd/DigiTitleLayout.h"
#include "ui/paint/Fonts.h"

namespace {

using fenz::ui::DeviceFamily;

// Draws the button once (titles are measured at drawing).
void draw(DigiButton& b) {
  QImage img(b.size(), QImage::Format_ARGB32_Premultiplied);
  img.fill(Qt::transparent);
  b.render(&img);
}

// The button drawn at scale over a ground of that colour.
QImage rendered(DigiButton& b, int scale, const QColor& ground) {
  // The image holds scale times as many pixels each way, while the device pixel ratio lets the
  // button go on painting in points: 96 x 44 at scale 2 gives 192 x 88 pixels. Callers must
  // multiply point coordinates by scale before they read a pixel.
  QImage img(b.size() * scale, QImage::Format_ARGB32_Premultiplied);
  img.setDevicePixelRatio(scale);
  img.fill(ground);
  b.render(&img);
  return img;
}

TEST(DigiButton, StartsTitledDefaultFramedWithAnInsetOfTen) {
  DigiButton b(QRectF(0, 0, 80, 40), nullptr);
  EXPECT_STREQ(b.digiTitle(), "Default");
  EXPECT_EQ(b.line2(), nullptr);
  EXPECT_TRUE(b.hasFrame());
  EXPECT_FALSE(b.centered());
  EXPECT_EQ(b.innerRect(), QRectF(0, 0, 70, 30));
}

TEST(DigiButton, ANewlineStartsTheSecondLineAndASignIsDrawnLarger) {
  DigiButton b;
  b.setDigiTitle("Oct\n+");
  EXPECT_STREQ(b.digiTitle(), "Oct");
  EXPECT_STREQ(b.line2(), "+");
  EXPECT_TRUE(fenz::ui::isTitleSign(QString("+")));
  EXPECT_TRUE(fenz::ui::isTitleSign(QString("-")));
  // Only a lone sign counts. "+1" is ordinary text, so as a second line it gets 12 pixels and not
  // 18.
  EXPECT_FALSE(fenz::ui::isTitleSign(QString("+1")));
  EXPECT_EQ(fenz::ui::digiTitleFont(true).pixelSize(), 12);
  EXPECT_EQ(fenz::ui::digiTitleFont(false).pixelSize(), 14);
  EXPECT_EQ(fenz::ui::digiLine2Font(true).pixelSize(), 18);
  EXPECT_EQ(fenz::ui::digiLine2Font(false).pixelSize(), 12);
  EXPECT_TRUE(QFontInfo(fenz::ui::digiTitleFont(false)).bold());
  // With two lines the first baseline rises from 19.0 to 12.5, which leaves room for the second at
  // 25.8 on the same 30-point face.
  const fenz::ui::DigiTitleBaselines two = fenz::ui::digiTitleBaselines(QRectF(0, 0, 70, 30), true);
  EXPECT_DOUBLE_EQ(two.line1, 12.5);
  EXPECT_DOUBLE_EQ(two.line2, 25.8);
  EXPECT_DOUBLE_EQ(fenz::ui::digiTitleBaselines(QRectF(0, 0, 70, 30), false).line1, 19.0);
}

TEST(DigiButton, ImageAndTitleReplaceEachOther) {
  DigiButton b;
  const fenz::ui::Image image = fenz::ui::Image::named("switch_on.png");
  // If the picture failed to load, the later check that a title clears the image would pass
  // without proving anything.
  ASSERT_FALSE(image.isNull());
  b.setImage(image);
  EXPECT_EQ(b.digiTitle(), nullptr);
  b.setDigiTitle("Hold\nOn");
  EXPECT_TRUE(b.image().isNull());
  EXPECT_STREQ(b.line2(), "On");
}

TEST(DigiButton, ALongLeftAlignedTitleIsShortenedOnceAndACentredOneNever) {
  DigiButton b(QRectF(0, 0, 80, 40), nullptr);
  b.setDigiTitle("Filter Envelop");  // 14 characters, far wider than a 70-point face
  draw(b);
  // Copies the characters, so that the check after the second draw compares with the first result
  // whatever the button's pointer refers to by then.
  const std::string shortened = b.digiTitle();
  EXPECT_TRUE(shortened.ends_with("..."));
  // Six is the floor of shortening: three characters of the title and the three dots.
  EXPECT_GE(shortened.size(), 6u);
  EXPECT_LT(shortened.size(), 14u);
  EXPECT_DOUBLE_EQ(b.titleX(), 6.0);
  // The first draw settles the title and clears the flag. A second draw must not shorten the
  // already shortened text again.
  EXPECT_FALSE(b.needsRecalcTitleLength());
  draw(b);
  EXPECT_EQ(b.digiTitle(), shortened);

  // A centred title is kept whole; it is only drawn fitted inside its margins.
  DigiButton c(QRectF(0, 0, 80, 40), nullptr);
  c.setCentered(true);
  c.setDigiTitle("Filter Envelop");
  draw(c);
  EXPECT_STREQ(c.digiTitle(), "Filter Envelop");
  EXPECT_GE(c.titleX(), fenz::ui::kCentredTitleMargin);

  // The face is only 20 points wide, but "Cutoff" has six characters, and titles under seven are
  // left whole even when they do not fit.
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
  // "é" takes two bytes. Cut after the first, it would decode to the replacement character and
  // encode again as three different bytes, so the round trip would no longer match.
  EXPECT_EQ(QString::fromUtf8(utf8).toUtf8(), utf8);  // valid UTF-8: nothing was split
  EXPECT_TRUE(QString::fromUtf8("Régénération ultime").startsWith(QString::fromUtf8(utf8.chopped(3))));
}

TEST(DigiButton, InverseWithoutAFrameDrawsPaleTextOnABackingOfItsOwn) {
  // Pale text alone would vanish on the pale LCD ground: it gets a violet backing around the text,
  // not the whole face.
  DigiButton b(QRectF(0, 0, 96, 44), nullptr);
  b.setHasFrame(false);
  b.setInverse(true);
  b.setCentered(true);
  b.setDigiTitle("Inverse");
  const QImage img = rendered(b, 1, DigiColor::backgroundColor());
  EXPECT_EQ(QColor(img.pixel(2, 2)), DigiColor::backgroundColor()) << "the face stays unfilled";
  const int row = 14;  // through the letters, above their baseline at 21
  int first = -1, last = -1;
  // Finds the outermost columns of the backing on this row, over the 86-point width of the face.
  // Only exact foreground pixels count, so blended edges do not widen the span.
  for (int x = 0; x < 86; ++x)
    if (QColor(img.pixel(x, row)) == DigiColor::foregroundColor()) {
      if (first < 0) first = x;
      last = x;
    }
  // Must stop the test here: with no backing found, first stays -1 and the next loop would read a
  // pixel outside the image.
  ASSERT_GE(first, 0) << "no backing";
  bool pale = false;
  // The text is searched for only between the backing's ends, since the pale ground outside them
  // would pass the same test of red.
  for (int x = first; x <= last && !pale; ++x) pale = QColor(img.pixel(x, row)).red() > 150;
  EXPECT_TRUE(pale) << "no pale text on the backing";
}

TEST(DigiButton, TheFrameIsSolidAndEquallyThickOnEverySideAtEveryScale) {
  for (DeviceFamily family : {DeviceFamily::kTablet, DeviceFamily::kPhone})
    for (int scale : {1, 2}) {
      SCOPED_TRACE(testing::Message() << (family == DeviceFamily::kPhone ? "phone" : "tablet") << " @" << scale);
      fenz::ui::setDeviceFamily(family);
      DigiButton b(QRectF(0, 0, 96, 44), nullptr);
      // Without a title no letters can put ink at the sample points near the middle of the face.
      b.setDigiTitle(nullptr);
      const QImage img = rendered(b, scale, DigiColor::backgroundColor());
      const QColor ink = DigiColor::foregroundColor();
      // The face's far edges and two sample lines, in pixels. At scale 2 they are 172, 68, 80 and
      // 34, so the right side of the frame is columns 171 and 170.
      const int right = 86 * scale, bottom = 34 * scale, midX = 40 * scale, midY = 17 * scale;
      // The frame's pixels are the foreground itself, a pixel per scale thick, on each side.
      for (int k = 0; k < scale; ++k) {
        EXPECT_EQ(QColor(img.pixel(k, midY)), ink) << "left";
        EXPECT_EQ(QColor(img.pixel(midX, k)), ink) << "top";
        EXPECT_EQ(QColor(img.pixel(right - 1 - k, midY)), ink) << "right";
        EXPECT_EQ(QColor(img.pixel(midX, bottom - 1 - k)), ink) << "bottom";
      }
      // One pixel further in on the left and top, and one past the face on the right and bottom,
      // the ink must have ended. Together with the loop this pins the thickness to exactly scale
      // pixels.
      EXPECT_NE(QColor(img.pixel(scale, midY)), ink);
      EXPECT_NE(QColor(img.pixel(midX, scale)), ink);
      EXPECT_NE(QColor(img.pixel(right, midY)), ink);
      EXPECT_NE(QColor(img.pixel(midX, bottom)), ink);
    }
  fenz::ui::setDeviceFamily(DeviceFamily::kTablet);
}

TEST(DigiButton, ALongCentredTitleIsSetSmallerThenShortenedToKeepItsMargins) {
  const struct {
    const char* text;
    double available;
    bool shortened;
  } cases[] = {{"OK", 96, false},
               {"Osc2 Detune 3", 96, false},  // the picker's phone button: a point or two smaller
               {"Osc2 Detune 3", 80, false},
               {"Filter Envelope Amount", 80, true},
               {"Cutoff", 10, false}};  // under seven characters: never shortened
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.text << " in " << c.available);
    const QString text = QString::fromUtf8(c.text);
    const fenz::ui::FittedLine fit = fenz::ui::fitCentredLine(text, 14, c.available);
    EXPECT_GE(fit.pixelSize, fenz::ui::smallestTitleSize(14));
    EXPECT_LE(fit.pixelSize, 14);
    EXPECT_EQ(fit.text != text, c.shortened) << fit.text.toStdString();
    if (c.shortened) {
      EXPECT_TRUE(fit.text.endsWith("..."));
    }
    // The reported width must belong to the final size and text, because centring by the width of
    // the original would put a reduced title off the middle.
    EXPECT_DOUBLE_EQ(fit.width,
                     QFontMetricsF(fenz::ui::interfaceFont(fit.pixelSize, true)).horizontalAdvance(fit.text));
    // "Cutoff" in 10 points is left out: too short to be shortened, it may stay wider than the
    // space even at the smallest size.
    if (QString(c.text).size() >= 7) {
      EXPECT_LE(fit.width, c.available);
    }
    // Set as large as fits: a point larger would not.
    if (fit.pixelSize < 14 && !c.shortened) {
      EXPECT_GT(QFontMetricsF(fenz::ui::interfaceFont(fit.pixelSize + 1, true)).horizontalAdvance(text), c.available);
    }
  }
  // On the picker's phone button (118 x 38): drawn inside the margins, kept whole.
  const fenz::ui::DigiTitleMeasure m =
      fenz::ui::measureDigiTitle("Osc2 Detune 3", std::nullopt, QRectF(0, 0, 108, 28), true);
  EXPECT_EQ(m.line1, "Osc2 Detune 3");
  // The fitting shows in drawn1 alone. line1 keeps the full title, so a smaller drawing does not
  // change what the button says it is called.
  EXPECT_LT(m.drawn1.pixelSize, 14);
  EXPECT_GE(m.x1, fenz::ui::kCentredTitleMargin);
  EXPECT_LE(m.x1 + m.drawn1.width, 108 - fenz::ui::kCentredTitleMargin);
}

TEST(DigiButton, SignsAreBarsOnWholePixelsCrossingInTheirMiddle) {
  for (double ratio : {1.0, 2.0, 1.5}) {
    for (bool secondLine : {false, true}) {
      SCOPED_TRACE(testing::Message() << "@" << ratio << (secondLine ? " under a word" : " alone"));
      const QRectF inner(0, 0, 34, 34);
      const fenz::ui::SignBars plus = fenz::ui::digiTitleSign(inner, secondLine, true, 0.0, true, ratio);
      ASSERT_TRUE(plus.vertical.has_value());
      const QRectF h = plus.horizontal, v = *plus.vertical;
      // Edges are multiplied by the ratio to get device pixels. At 1.5 a whole pixel is two thirds
      // of a point, which binary fractions cannot hold exactly, hence the small tolerance.
      for (double e : {h.left(), h.right(), h.top(), h.bottom(), v.left(), v.right(), v.top(), v.bottom()})
        EXPECT_NEAR(e * ratio, std::round(e * ratio), 1e-9) << "an edge between pixels";
      // A shared centre with all edges on whole pixels needs length and thickness both even or
      // both odd: 14 by 2 can cross evenly, 13 by 2 cannot.
      EXPECT_EQ(h.center(), v.center());
      EXPECT_DOUBLE_EQ(h.width(), v.height());
      EXPECT_DOUBLE_EQ(h.height(), v.width());
      // Snapping to pixels may move the sign off the face's centre, but by no more than half a
      // device pixel.
      EXPECT_NEAR(h.center().x(), inner.center().x(), 0.5 / ratio + 1e-9);
      const fenz::ui::SignBars minus = fenz::ui::digiTitleSign(inner, secondLine, true, 0.0, false, ratio);
      EXPECT_FALSE(minus.vertical.has_value());
      // Minus has the very bar of plus, so a pair of stepper buttons lines up.
      EXPECT_EQ(minus.horizontal, h);
    }
  }
  // Alone on a 34-point face the sign is a good part of it, far wider than a "-" glyph in 14 points.
  const fenz::ui::SignBars alone = fenz::ui::digiTitleSign(QRectF(0, 0, 34, 34), false, true, 0.0, false, 1.0);
  EXPECT_GE(alone.horizontal.width(), 13.0);
  EXPECT_GE(alone.horizontal.height(), 2.0);
  EXPECT_NEAR(alone.horizontal.center().y(), 17.0, 0.5);
}

TEST(DigiButton, AStepperSignDrawsItsBarInTheForeground) {
  DigiButton b(QRectF(0, 0, 44, 44), nullptr);
  b.setCentered(true);
  b.setDigiTitle("-");
  const QImage img = rendered(b, 1, DigiColor::backgroundColor());
  int longest = 0;
  // The face is 34 x 34. Rows 2 to 31 and columns 1 to 32 leave out the frame, whose top line
  // would otherwise be the longest run.
  for (int y = 2; y < 32; ++y) {  // inside the frame
    int run = 0;
    for (int x = 1; x < 33; ++x) {
      // Any other colour sets the run back to 0, so only an unbroken bar of solid foreground
      // reaches the length expected below.
      run = QColor(img.pixel(x, y)) == DigiColor::foregroundColor() ? run + 1 : 0;
      longest = std::max(longest, run);
    }
  }
  EXPECT_GE(longest, 13);
  EXPECT_LE(longest, 20) << "a sign, not a line across the face";
  EXPECT_STREQ(b.digiTitle(), "-");
}

TEST(DigiButton, TitleTextIsCrispOverItsShadow) {
  // The face of odd height puts the baseline between two pixel rows. The letters' bars still land
  // on whole rows: a good part of the text's pixels are the foreground itself, not blends of it,
  // also over the phone's large shadow.
  for (DeviceFamily family : {DeviceFamily::kTablet, DeviceFamily::kPhone}) {
    SCOPED_TRACE(family == DeviceFamily::kPhone ? "phone" : "tablet");
    fenz::ui::setDeviceFamily(family);
    DigiButton b(QRectF(0, 0, 70, 45), nullptr);
    // The frame's solid pixels would count as text and hide blurred letters.
    b.setHasFrame(false);
    b.setCentered(true);
    b.setDigiTitle("EEE");
    const QImage img = rendered(b, 1, DigiColor::backgroundColor());
    int solid = 0, inked = 0;
    for (int y = 0; y < 35; ++y)
      for (int x = 0; x < 60; ++x) {
        const QColor c(img.pixel(x, y));
        if (c == DigiColor::foregroundColor()) ++solid;
        if (c.red() < 150) ++inked;  // well into the violet: text, not shadow
      }
    // With no text at all the comparison below would read 0 >= 0 and pass.
    ASSERT_GT(inked, 0);
    // At least 40 percent must be solid, in whole numbers: 100 inked pixels need 40 of the pure
    // foreground.
    EXPECT_GE(solid * 10, inked * 4) << solid << " of " << inked << " text pixels solid: the text is blurred";
  }
  fenz::ui::setDeviceFamily(DeviceFamily::kTablet);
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
  // Dragging out and letting go there adds one pressed and one released but no clicked. The
  // release must not be reported twice, once on leaving and once on letting go.
  EXPECT_EQ(std::tie(pressed, released, clicked), std::make_tuple(2, 2, 1));
  b.setEnabled(false);
  QTest::mouseClick(&b, Qt::LeftButton, {}, QPoint(10, 10));
  // A disabled button gets no press, so the count stays at 2.
  EXPECT_EQ(pressed, 2);
}

}  // namespace
