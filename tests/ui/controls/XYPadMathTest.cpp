/*
 * Pins down the pad's arithmetic without building a widget. Each test gets its area from the
 * device family and view size, then feeds it points on the edges, inside and outside. The phone
 * area, x 159 to 443 and y 17 to 110, is the shared ground for the value, puck and reach cases, so
 * a change to it shifts their numbers too.
 */
#include <gtest/gtest.h>

#include "ui/controls/XYPadMath.h"

namespace {

namespace xypad = fenz::ui::xypad;
using fenz::ui::DeviceFamily;
using fenz::ui::ModelPoint;

TEST(XYPadMath, TheAreaOfEachFamily) {
  const xypad::Area phone = xypad::areaFor(DeviceFamily::kPhone, 480, 124);
  EXPECT_EQ(phone.minX, 159);
  EXPECT_EQ(phone.width, 284);
  EXPECT_EQ(phone.maxX(), 443);
  EXPECT_EQ(phone.minY, 17);
  EXPECT_EQ(phone.height, 93);
  EXPECT_EQ(phone.maxY(), 110);
  // The tablet's follows the view: 20 + 2 narrower and 20 + 5 lower than it.
  const xypad::Area tablet = xypad::areaFor(DeviceFamily::kTablet, 302, 268);
  EXPECT_EQ(tablet.minX, 10);
  EXPECT_EQ(tablet.width, 280);
  EXPECT_EQ(tablet.minY, 9);
  EXPECT_EQ(tablet.height, 243);
}

TEST(XYPadMath, PointsAndValues) {
  const xypad::Area a = xypad::areaFor(DeviceFamily::kPhone, 480, 124);
  // The third case traces as (301 - 159) / 284 = 0.5 and (110 - 63.5) / 93 = 0.5; y is measured up
  // from the bottom edge.
  struct Case {
    ModelPoint p;
    xypad::Values v;
  } cases[] = {
      {{159, 110}, {0, 0}},  // bottom left
      {{443, 17}, {1, 1}},   // top right: y is 1 at the top
      {{301, 63.5f}, {0.5f, 0.5f}}, {{230, 40.25f}, {0.25f, 0.75f}},
      {{0, 200}, {0, 0}},  // outside: each value kept within 0..1
      {{600, -30}, {1, 1}},
  };
  for (const Case& c : cases) {
    const xypad::Values v = xypad::valuesAt(a, c.p);
    EXPECT_FLOAT_EQ(v.x, c.v.x) << c.p.x << "," << c.p.y;
    EXPECT_FLOAT_EQ(v.y, c.v.y) << c.p.x << "," << c.p.y;
  }
  EXPECT_EQ(xypad::clampToArea(a, {0, 200}), (ModelPoint{159, 110}));
  EXPECT_EQ(xypad::clampToArea(a, {200, 50}), (ModelPoint{200, 50}));
  EXPECT_EQ(xypad::puckCentre(a, {0.25f, 0.75f}), (ModelPoint{230, 40.25f}));
  // The puck's 49-point square is centred on the point, 24.5 to each side: 230 - 24.5 = 205.5.
  EXPECT_EQ(xypad::puckFrame({230, 40}), (fenz::ui::ModelRect{205.5f, 15.5f, 49, 49}));
}

TEST(XYPadMath, ATouchWithinFiftyPointsOfTheAreaTakesThePuck) {
  const xypad::Area a = xypad::areaFor(DeviceFamily::kPhone, 480, 124);
  // The limit itself still counts: 159 - 50 = 109 takes the puck, 108.9 does not.
  struct Case {
    ModelPoint p;
    bool takes;
  } cases[] = {
      {{301, 63}, true},                            // on the pad
      {{109, 63}, true},                            // 50 left of it
      {{108.9f, 63}, false},  {{493, 63}, true},    // 50 right of it
      {{493.1f, 63}, false},  {{301, -33}, true},   // 50 above
      {{301, -33.1f}, false}, {{301, 160}, true},   // 50 below
      {{301, 160.1f}, false}, {{108, -34}, false},  // off a corner
  };
  for (const Case& c : cases) EXPECT_EQ(xypad::withinReach(a, c.p), c.takes) << c.p.x << "," << c.p.y;
}

}  // namespace
