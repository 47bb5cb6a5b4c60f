#include <gtest/gtest.h>

#include "ui/lcd/SliderGeometry.h"

namespace {

using fenz::ui::sliderBarRect;
using fenz::ui::sliderDragValue;

TEST(SliderGeometry, TheBarGrowsFromAnEndOrFromTheMiddle) {
  struct Case {
    double v;
    bool vertical, centered;
    QRectF bar;
  } cases[] = {
      // 40 x 100: vertical track 90 long, bar 30 wide.
      {0.75, true, false, QRectF(0, 22.5, 30, 67.5)},
      {0.0, true, false, QRectF(0, 90, 30, 0)},
      {0.75, true, true, QRectF(0, 22.5, 30, 22.5)},  // up from the middle
      {0.25, true, true, QRectF(0, 45, 30, 22.5)},    // down from the middle
      // Horizontal: track 30 long (W - 10), bar 90 high.
      {0.5, false, false, QRectF(0, 0, 15, 90)},
      {0.5, false, true, QRectF(15, 0, 0, 90)},      // no bar at the middle
      {0.25, false, true, QRectF(7.5, 0, 7.5, 90)},  // a quarter of the track to its middle
  };
  for (const Case& c : cases)
    EXPECT_EQ(sliderBarRect(c.v, QSizeF(40, 100), c.vertical, c.centered), c.bar)
        << c.v << (c.vertical ? " vertical" : " horizontal") << (c.centered ? " centred" : "");
}

TEST(SliderGeometry, DraggingMovesByTheDistanceAlongTheTrack) {
  // 100 high: track 90. Up 45 from 0.25 gives 0.75; further up stops at 1.
  EXPECT_DOUBLE_EQ(sliderDragValue(0.25, 0, -45, QSizeF(40, 100), true), 0.75);
  EXPECT_DOUBLE_EQ(sliderDragValue(0.75, 0, -45, QSizeF(40, 100), true), 1.0);
  EXPECT_DOUBLE_EQ(sliderDragValue(0.25, 0, 90, QSizeF(40, 100), true), 0.0);
  EXPECT_DOUBLE_EQ(sliderDragValue(0.5, 15, 0, QSizeF(40, 100), false), 1.0);
  EXPECT_DOUBLE_EQ(sliderDragValue(0.5, 0, -45, QSizeF(40, 100), false), 0.5);  // across a horizontal one
}

TEST(SliderGeometry, ATrackOfNoLengthKeepsTheValue) {
  for (double h : {10.0, 4.0, 0.0}) {
    EXPECT_DOUBLE_EQ(sliderDragValue(0.3, 0, -5, QSizeF(40, h), true), 0.3) << h;
    EXPECT_DOUBLE_EQ(sliderDragValue(0.3, 5, 0, QSizeF(h, 40), false), 0.3) << h;
  }
}

}  // namespace
