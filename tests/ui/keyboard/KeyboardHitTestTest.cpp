// The hit test as a table: zones, thresholds, octaves, points past either end, and the velocity
// curve, on a view of white keys 100 points wide.

#include <gtest/gtest.h>

#include "ui/keyboard/KeyboardGeometry.h"
#include "ui/keyboard/KeyboardHitTest.h"

namespace fenz::ui {
namespace {

constexpr float kW = 100.0f;
constexpr float kH = 300.0f;
constexpr float kLower = 250.0f;  // yRel 0.833
constexpr float kUpper = 100.0f;  // yRel 0.333

KeyHitGeometry view(int octaveDelta = 0, float rel = 1.0f) {
  return {kW, 31 * kW, kH, rel, octaveDelta};
}

struct ZoneCase {
  float x;  // in white keys
  float y;
  bool whiteBetweenBlack;
  int octaveDelta;
  int viewKey;
};

TEST(KeyboardHitTest, ZonesThresholdsAndOctaves) {
  const ZoneCase cases[] = {
      // Lower zone: the white key, whatever f.
      {0.5f, kLower, true, 0, 12},
      {1.17f, kLower, true, 0, 14},
      {6.95f, kLower, true, 0, 23},
      // Upper zone with white keys between the black ones, each white key's thresholds.
      {0.01f, kUpper, true, 0, 12},  // C: nothing to its left
      {0.64f, kUpper, true, 0, 12},
      {0.66f, kUpper, true, 0, 13},
      {1.17f, kUpper, true, 0, 13},  // D at f 0.17: C#
      {1.5f, kUpper, true, 0, 14},   // D
      {1.83f, kUpper, true, 0, 15},  // D#
      {2.34f, kUpper, true, 0, 15},
      {2.36f, kUpper, true, 0, 16},
      {2.99f, kUpper, true, 0, 16},  // E: nothing to its right
      {3.6f, kUpper, true, 0, 17},
      {3.62f, kUpper, true, 0, 18},
      {4.12f, kUpper, true, 0, 18},
      {4.5f, kUpper, true, 0, 19},
      {4.75f, kUpper, true, 0, 20},
      {5.25f, kUpper, true, 0, 20},
      {5.5f, kUpper, true, 0, 21},
      {5.88f, kUpper, true, 0, 22},
      {6.38f, kUpper, true, 0, 22},
      {6.4f, kUpper, true, 0, 23},
      // Upper zone all black.
      {0.1f, kUpper, false, 0, 13},
      {2.9f, kUpper, false, 0, 15},
      {3.9f, kUpper, false, 0, 18},
      {6.1f, kUpper, false, 0, 22},
      {1.49f, kUpper, false, 0, 13},
      {1.5f, kUpper, false, 0, 15},
      {4.4f, kUpper, false, 0, 18},
      {5.6f, kUpper, false, 0, 22},
      {1.3f, kLower, false, 0, 14},
      // Octaves and the re-centring.
      {7.5f, kLower, true, 0, 24},
      {30.5f, kLower, true, 0, 64},
      {0.5f, kLower, true, -1, 0},
      {30.5f, kLower, true, 1, 76},
      // Past either end of the view: the nearest white key's edge.
      {-0.05f, kLower, true, -1, 0},
      {-500.0f, kUpper, true, 0, 12},
      {31.0f, kLower, true, 1, 76},
      {1e6f, kUpper, true, 1, 76},
      {1e6f, kUpper, false, 1, 75},
  };
  for (const ZoneCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "x " << c.x << " y " << c.y << " wbb " << c.whiteBetweenBlack << " delta "
                                    << c.octaveDelta);
    const KeyHit hit = calcKeyForPoint({c.x * kW, c.y}, view(c.octaveDelta), {true, c.whiteBetweenBlack});
    EXPECT_EQ(hit.viewKey, c.viewKey);
  }
}

struct VelocityCase {
  float x;  // in white keys
  float yRel;
  KeyHitModes modes;
  float velocity;
};

TEST(KeyboardHitTest, VelocityFollowsTheTouchHeight) {
  const VelocityCase cases[] = {
      {0.5f, 1.0f, {true, true}, 1.0f},        // the bottom edge of a white key
      {0.5f, 0.95f, {true, true}, 1.0f},       // above 0.9325 the curve passes 1
      {0.5f, 0.8f, {true, true}, 0.736f},      // white, lower zone: yRel
      {1.5f, 0.5f, {true, true}, 0.2875f},     // white, upper zone: yRel too
      {0.9f, 0.0f, {true, true}, 0.000115f},   // the top of a black key: 1.15 × 0.01²
      {0.9f, 0.333f, {true, true}, 0.2875f},   // black: yRel / 0.666
      {1.3f, 0.833f, {true, false}, 0.2875f},  // white without white between black: the lower zone
      {0.5f, 1.0f, {false, true}, 0.646875f},  // velocity off: 1.15 × 0.75²
      {0.9f, 0.0f, {false, false}, 0.646875f},
  };
  for (const VelocityCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "x " << c.x << " yRel " << c.yRel << " velocity " << c.modes.useVelocity
                                    << " wbb " << c.modes.useWhiteBetweenBlack);
    const KeyHit hit = calcKeyForPoint({c.x * kW, c.yRel * kH}, view(), c.modes);
    EXPECT_NEAR(hit.velocity, c.velocity, 1e-4f);
  }
}

TEST(KeyboardHitTest, ThePhoneKeepsAStripAboveTheKeys) {
  const float rel = keyboardRelKeysHeight(DeviceFamily::kPhone);
  const float top = keyAreaTop(kH, rel);
  EXPECT_NEAR(top, kH * 0.12821f, 1e-3f);
  // Just inside the band's top on a black key: the lowest velocity; its bottom: full velocity.
  EXPECT_NEAR(calcKeyForPoint({0.9f * kW, top}, view(0, rel), {}).velocity, 0.000115f, 1e-6f);
  EXPECT_FLOAT_EQ(calcKeyForPoint({0.5f * kW, kH}, view(0, rel), {}).velocity, 1.0f);
  // Two thirds down the band is the lower zone.
  EXPECT_EQ(calcKeyForPoint({0.9f * kW, top + 0.67f * (kH - top)}, view(0, rel), {}).viewKey, 12);
  EXPECT_EQ(calcKeyForPoint({0.9f * kW, top + 0.6f * (kH - top)}, view(0, rel), {}).viewKey, 13);
}

TEST(KeyboardGeometry, WidthTablesHighlightsAndStrips) {
  EXPECT_FLOAT_EQ(keyboardWidths(DeviceFamily::kPhone)[0], 1150.0f);
  EXPECT_FLOAT_EQ(keyboardWidths(DeviceFamily::kPhone)[3], 1900.0f);
  EXPECT_FLOAT_EQ(keyboardWidths(DeviceFamily::kTablet)[1], 2400.0f);
  EXPECT_FLOAT_EQ(keyboardWidths(DeviceFamily::kTablet)[3], 3700.0f);
  // Never narrower than the container.
  EXPECT_FLOAT_EQ(keyboardViewWidth(DeviceFamily::kTablet, 0, 1024.0f), 2000.0f);
  EXPECT_FLOAT_EQ(keyboardViewWidth(DeviceFamily::kTablet, 0, 2560.0f), 2560.0f);
  EXPECT_FLOAT_EQ(keyboardViewWidth(DeviceFamily::kTablet, 9, 0.0f), 3700.0f);

  // View key 13 (C#) in view octave 0 at delta 0; view key 0 at delta -1; F in octave 2.
  EXPECT_EQ(keyHighlightFrame(13, 0, 10.0f, 100.0f, 1.0f), (ModelRect{5.0f, 0.0f, 10.0f, 100.0f}));
  EXPECT_EQ(keyHighlightFrame(0, -1, 10.0f, 100.0f, 1.0f), (ModelRect{0.0f, 0.0f, 10.0f, 100.0f}));
  EXPECT_EQ(keyHighlightFrame(41, 0, 10.0f, 100.0f, 0.5f), (ModelRect{170.0f, 50.0f, 10.0f, 50.0f}));
  // A key left of the view's first octave lies left of the view.
  EXPECT_EQ(keyHighlightFrame(11, 0, 10.0f, 100.0f, 1.0f).x, -10.0f);

  const float strips[12] = {0, 7.5f, 1, 8.5f, 2, 3, 10.5f, 4, 11.5f, 5, 12.5f, 6};
  for (int s = 0; s < 12; ++s) EXPECT_FLOAT_EQ(keysDownStripX(s, 2.0f), 2.0f * strips[s]) << s;
}

}  // namespace
}  // namespace fenz::ui
