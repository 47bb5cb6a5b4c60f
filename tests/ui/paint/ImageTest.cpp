/*
 * Checks how a picture's name leads to its files and then to pixels: the path is built from name,
 * family and scale, the size in points is known once the image is made, and pixels are read later
 * for the scale asked for. The device family is shared by the whole process, so the test that
 * changes it sets it back.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include "support/TempDir.h"
#include "ui/DeviceFamily.h"
#include "ui/paint/Image.h"

namespace {

using fenz::ui::Image;

// Writes a picture of w x h pixels in one colour.
void writePicture(const QString& path, int w, int h, Qt::GlobalColor color) {
  QImage picture(w, h, QImage::Format_RGB32);
  picture.fill(color);
  // A failed ASSERT returns from this helper only: the test is marked failed, but the caller runs
  // on.
  ASSERT_TRUE(picture.save(path, "PNG"));
}

TEST(Image, NamesCarryTheFamilyAndTheScaleBeforeTheExtension) {
  EXPECT_EQ(Image::candidatePath("/r", "knob_base.png", false, false), "/r/knob_base.png");
  EXPECT_EQ(Image::candidatePath("/r", "knob_base.png", false, true), "/r/knob_base@2x.png");
  EXPECT_EQ(Image::candidatePath("/r", "Default-Landscape.png", true, true), "/r/Default-Landscape~phone@2x.png");
}

TEST(Image, TheStartUpPictureHasTheSizeOfEachFamily) {
  const Image tablet = Image::named("Default-Landscape.png");
  EXPECT_EQ(tablet.width(), 1024);
  EXPECT_EQ(tablet.height(), 768);
  fenz::ui::setDeviceFamily(fenz::ui::DeviceFamily::kPhone);
  const Image phone = Image::named("Default-Landscape.png");
  // The phone image is used after the family is set back, so its size and pixels must depend on
  // the family at lookup, not at use.
  fenz::ui::setDeviceFamily(fenz::ui::DeviceFamily::kTablet);
  EXPECT_EQ(phone.width(), 480);
  EXPECT_EQ(phone.height(), 320);
  // The same points, twice the pixels, on a HiDPI device.
  EXPECT_EQ(phone.pixmap(2.0).width(), 960);
  EXPECT_EQ(phone.pixmap(2.0).devicePixelRatio(), 2.0);
  EXPECT_EQ(phone.pixmap(1.0).width(), 480);
}

TEST(Image, FilesAreMeasuredWhenMadeAndReadAtFirstUseOfEachScale) {
  // The 2x start-up picture alone is 12 MB: making an image only reads the files' headers.
  const struct { bool one, two; } cases[] = {{true, false}, {false, true}, {true, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "1x " << c.one << ", 2x " << c.two);
    fenz::test::TempDir dir;
    const QString one = QString::fromStdString(dir.file("p.png")), two = QString::fromStdString(dir.file("p@2x.png"));
    if (c.one) writePicture(one, 30, 20, Qt::red);
    if (c.two) writePicture(two, 60, 40, Qt::red);
    const Image image = Image::fromFiles(c.one ? one : QString(), c.two ? two : QString());
    // With the 2x file alone, its 60 x 40 pixels must still measure 30 x 20 points.
    EXPECT_EQ(image.size(), QSizeF(30, 20));
    // Pixels read now are what the files hold now.
    if (c.one) writePicture(one, 30, 20, Qt::blue);
    if (c.two) writePicture(two, 60, 40, Qt::blue);
    // Both ratios are asked for even when one file exists, so the other scale's file has to serve.
    for (double ratio : {1.0, 2.0})
      EXPECT_EQ(image.pixmap(ratio).toImage().pixel(0, 0), QColor(Qt::blue).rgb()) << ratio;
  }
}

TEST(Image, AMissingImageIsNoneAndDrawsNothing) {
  const Image none = Image::named("no_such_image.png");
  EXPECT_TRUE(none.isNull());
  EXPECT_EQ(none.width(), 0);
  QImage canvas(20, 20, QImage::Format_ARGB32_Premultiplied);
  canvas.fill(Qt::transparent);
  QPainter p(&canvas);
  none.draw(p, QRectF(0, 0, 20, 20));
  p.end();
  EXPECT_EQ(canvas.pixel(10, 10), 0u);
}

TEST(Image, CopiesAreTheSameImageAndLookupsAreNot) {
  const Image a = Image::named("knob_base.png");
  const Image b = a;
  EXPECT_TRUE(a == b);
  // Equality goes by identity, not by content: a second lookup of the same name gives an unequal
  // image.
  EXPECT_FALSE(a == Image::named("knob_base.png"));
}

}  // namespace
