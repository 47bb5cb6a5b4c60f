/*
 * Checks the wheel's arithmetic without a widget: where the mark sits for a value, how a drag
 * changes the value, and which body image comes next. The expected numbers are written out for
 * each family.
 */
#include <gtest/gtest.h>

#include "ui/controls/WheelMath.h"

namespace {

namespace wheel = fenz::ui::wheel;
using fenz::ui::DeviceFamily;
using fenz::ui::ModelRect;

TEST(WheelMath, TheTravelAndTheMarkOfEachFamily) {
  struct Case {
    DeviceFamily family;
    float minY, maxY;
    ModelRect atZero, atHalf, atOne;  // the mark's frame in a wheel at (10, 20)
  } cases[] = {
      {DeviceFamily::kPhone, 2, 85, {16, 105, 21, 14}, {16, 63.5f, 21, 14}, {16, 22, 21, 14}},
      {DeviceFamily::kTablet, 3, 132, {18, 152, 29, 22}, {18, 87.5f, 29, 22}, {18, 23, 29, 22}},
  };
  for (const Case& c : cases) {
    const wheel::Travel t = wheel::travelFor(c.family);
    const wheel::MarkSize m = wheel::markFor(c.family);
    EXPECT_EQ(t.minY, c.minY);
    EXPECT_EQ(t.maxY, c.maxY);
    // The corner is away from the origin so that the frames must include the wheel's own position.
    // Phone at half: 20 + 85 - 0.5 × 83 = 63.5.
    const ModelRect bounds{10, 20, 45, 160};
    EXPECT_EQ(wheel::markFrame(bounds, t, m, 0.0f), c.atZero);
    EXPECT_EQ(wheel::markFrame(bounds, t, m, 0.5f), c.atHalf);
    EXPECT_EQ(wheel::markFrame(bounds, t, m, 1.0f), c.atOne);
  }
}

TEST(WheelMath, TheDragIsRelativeAndTheWholeTravelIsTheWholeRange) {
  for (DeviceFamily f : {DeviceFamily::kPhone, DeviceFamily::kTablet}) {
    // The arguments are the value so far, the finger's new y and its earlier y; y grows downwards,
    // so a smaller new y raises the value.
    const wheel::Travel t = wheel::travelFor(f);
    // Upwards raises the value, from wherever the finger landed.
    EXPECT_EQ(wheel::draggedValue(0.0f, 400.0f, 400.0f + t.length(), t), 1.0f);
    EXPECT_EQ(wheel::draggedValue(1.0f, 10.0f + t.length(), 10.0f, t), 0.0f);
    EXPECT_FLOAT_EQ(wheel::draggedValue(0.5f, 50.0f, 50.0f + t.length() / 4, t), 0.75f);
    // Never past either end.
    EXPECT_EQ(wheel::draggedValue(0.9f, 0.0f, t.length(), t), 1.0f);
    // 0.1 - 3 would be -2.9, held at 0.
    EXPECT_EQ(wheel::draggedValue(0.1f, 3 * t.length(), 0.0f, t), 0.0f);
  }
}

TEST(WheelMath, TheTwoBodiesTakeTurns) {
  EXPECT_EQ(wheel::nextImage(0), 1);
  EXPECT_EQ(wheel::nextImage(1), 0);
}

}  // namespace
