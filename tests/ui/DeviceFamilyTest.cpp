/*
 * Takes the shared device family from its default to the phone and back, checking suffix and
 * window size on the way. Ending on the tablet restores the default for later tests.
 */
#include <gtest/gtest.h>

#include "ui/DeviceFamily.h"

namespace {

using namespace fenz::ui;

TEST(DeviceFamily, TheTabletIsTheDefaultAndThePhoneIsChosen) {
  EXPECT_TRUE(isTablet());
  EXPECT_STREQ(formSuffix(), "-iPad");
  setDeviceFamily(DeviceFamily::kPhone);
  EXPECT_TRUE(isPhone());
  EXPECT_STREQ(formSuffix(), "");
  EXPECT_EQ(familyWindowSize(deviceFamily()).width, 480);
  EXPECT_EQ(familyWindowSize(deviceFamily()).height, 320);
  setDeviceFamily(DeviceFamily::kTablet);
  EXPECT_EQ(familyWindowSize(deviceFamily()).width, 1024);
  EXPECT_EQ(familyWindowSize(deviceFamily()).height, 768);
}

}  // namespace
