/*
 * Runs pairs of command-line flag and stored setting through chooseDeviceFamily against one
 * settings file in a temporary folder, then asks once more with no settings object.
 */
#include <gtest/gtest.h>

#include "platform/settings/Settings.h"
#include "support/TempDir.h"
#include "ui/DeviceFamilyChoice.h"

namespace {

using fenz::ui::DeviceFamily;

TEST(DeviceFamilyChoice, ThePhoneByTheCommandLineOrTheSettingElseTheTablet) {
  fenz::test::TempDir dir;
  fenz::Settings settings(dir.file("FenzSynth.ini"));
  struct Case {
    bool phoneAsked;
    const char* setting;  // null: not stored
    DeviceFamily family;
  } cases[] = {
      {false, nullptr, DeviceFamily::kTablet},  {true, nullptr, DeviceFamily::kPhone},
      {false, "Phone", DeviceFamily::kPhone},   {false, " phone ", DeviceFamily::kPhone},
      {false, "tablet", DeviceFamily::kTablet}, {false, "watch", DeviceFamily::kTablet},
      {true, "tablet", DeviceFamily::kPhone},
  };
  for (const Case& c : cases) {
    // The rows share one settings object, so a null row has to remove the key; otherwise it would
    // read whatever an earlier row had stored.
    if (c.setting)
      settings.setString(fenz::ui::kDeviceFamilyKey, c.setting);
    else
      settings.remove(fenz::ui::kDeviceFamilyKey);
    EXPECT_EQ(fenz::ui::chooseDeviceFamily(c.phoneAsked, &settings), c.family) << c.phoneAsked;
  }
  EXPECT_EQ(fenz::ui::chooseDeviceFamily(false, nullptr), DeviceFamily::kTablet);
}

}  // namespace
