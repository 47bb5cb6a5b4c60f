/*
 * Exercises the rules for which way the interface may turn and what a reported turn changes. A
 * tablet allows both landscapes until a turn is received, then holds to that one until
 * resignActive; a phone has a single fixed landscape and does not handle turns.
 */
#include <gtest/gtest.h>

#include "app/delegate/Rotation.h"

namespace {

using fenz::Rotation;
using IO = InterfaceOrientation;

TEST(Rotation, TheTabletKeepsTheFirstLandscapeSeenUntilItResigns) {
  Rotation r(fenz::ui::DeviceFamily::kTablet);
  EXPECT_TRUE(r.shouldAutorotate(IO::kLandscapeRight));
  EXPECT_TRUE(r.shouldAutorotate(IO::kLandscapeLeft));
  EXPECT_FALSE(r.shouldAutorotate(IO::kPortrait));
  EXPECT_FALSE(r.receivedRotate(1).handled) << "only the two landscapes";

  Rotation::Turn t = r.receivedRotate(4);
  EXPECT_TRUE(t.handled);
  EXPECT_FALSE(t.setMainTransform) << "at launch the start-up picture turns, the main view does not";
  EXPECT_EQ(r.orientation(), 4);
  EXPECT_FALSE(r.shouldAutorotate(IO::kLandscapeRight));
  EXPECT_TRUE(r.shouldAutorotate(IO::kLandscapeLeft));
  r.receivedRotate(3);
  EXPECT_EQ(r.orientation(), 4) << "kept";

  r.resignActive();
  EXPECT_EQ(r.orientation(), Rotation::kResigned);
  // Resigning has lifted the hold, so 3 is taken now although it was passed over before. Unlike
  // the first turn at launch, this one moves the main view too.
  t = r.receivedRotate(3);
  EXPECT_TRUE(t.setMainTransform);
  EXPECT_FALSE(t.right);
  EXPECT_EQ(r.orientation(), 3);
}

TEST(Rotation, ThePhoneKeepsOneLandscapeAndIgnoresTheDevice) {
  Rotation r(fenz::ui::DeviceFamily::kPhone);
  EXPECT_FALSE(r.shouldAutorotate(IO::kLandscapeRight));
  EXPECT_TRUE(r.shouldAutorotate(IO::kLandscapeLeft));
  EXPECT_FALSE(r.receivedRotate(3).handled);
  EXPECT_EQ(r.orientation(), Rotation::kAtLaunch);
}

}  // namespace
