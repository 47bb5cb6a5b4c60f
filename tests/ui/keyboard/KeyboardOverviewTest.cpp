// The overview strip's arithmetic: where the band of the visible window lies on the strip's face,
// and how far a drag along the strip moves the keyboard.

#include <gtest/gtest.h>

#include "ui/keyboard/KeyboardOverview.h"

namespace fenz::ui {
namespace {

TEST(KeyboardOverview, TheWindowBandLiesOverTheKeysItShows) {
  const struct {
    QRectF face;
    float left, width;
    QRectF band;
  } cases[] = {
      // 270 units on 270 points: the keys from 12 to 258, 38 to an octave.
      {{0, 0, 270, 30}, 0.0f, 3.0f, {12, 0, 114, 30}},   // the lowest keys: the band starts at the first key
      {{0, 0, 270, 30}, 1.0f, 3.0f, {144, 0, 114, 30}},  // the highest: it ends at the last, unit 258
      {{0, 0, 270, 30}, 0.5f, 2.0f, {97, 0, 76, 30}},
      // A face twice as wide, away from the origin: every unit is two points.
      {{10, 5, 540, 20}, 0.25f, 4.0f, {81, 5, 304, 20}},
      {{10, 5, 540, 20}, 1.0f, 0.0f, {526, 5, 0, 20}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "left " << c.left << " width " << c.width << " face " << c.face.width());
    const QRectF band = overviewWindowRect(c.face, c.left, c.width);
    EXPECT_NEAR(band.x(), c.band.x(), 1e-4);
    EXPECT_NEAR(band.width(), c.band.width(), 1e-4);
    EXPECT_EQ(band.y(), c.band.y());
    EXPECT_EQ(band.height(), c.band.height());
  }
}

TEST(KeyboardOverview, ADragMovesTheKeyboardByTheStripOctavesTheFingerMoved) {
  const struct {
    double dx, faceWidth;
    float octaves;
  } cases[] = {
      {38, 270, 1.0f}, {-19, 270, -0.5f}, {38, 540, 0.5f},
      {0, 270, 0.0f},  {114, 270, 3.0f},  {25, 0, 0.0f},  // a face with no width moves nothing
  };
  for (const auto& c : cases) {
    EXPECT_FLOAT_EQ(overviewDragOctaves(c.dx, c.faceWidth), c.octaves) << c.dx << " on " << c.faceWidth;
  }
  EXPECT_DOUBLE_EQ(overviewOctaveWidth(270), 38.0);
  EXPECT_DOUBLE_EQ(overviewOctaveWidth(332), 38.0 * 332 / 270);
}

}  // namespace
}  // namespace fenz::ui
