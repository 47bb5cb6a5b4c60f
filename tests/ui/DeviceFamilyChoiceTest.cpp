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
    QStringList args;
    const char* setting;  // null: not stored
    DeviceFamily family;
  } cases[] = {
      {{"fenzsynth"}, nullptr, DeviceFamily::kTablet},
      {{"fenzsynth", "--phone"}, nullptr, DeviceFamily::kPhone},
      {{"fenzsynth"}, "Phone", DeviceFamily::kPhone},
      {{"fenzsynth"}, " phone ", DeviceFamily::kPhone},
      {{"fenzsynth"}, "tablet", DeviceFamily::kTablet},
      {{"fenzsynth"}, "watch", DeviceFamily::kTablet},
      {{"fenzsynth", "--phone"}, "tablet", DeviceFamily::kPhone},
  };
  for (const Case& c : cases) {
    if (c.setting)
      settings.setString(fenz::ui::kDeviceFamilyKey, c.setting);
    else
      settings.remove(fenz::ui::kDeviceFamilyKey);
    EXPECT_EQ(fenz::ui::chooseDeviceFamily(c.args, &settings), c.family) << c.args.join(' ').toStdString();
  }
  EXPECT_EQ(fenz::ui::chooseDeviceFamily({"fenzsynth"}, nullptr), DeviceFamily::kTablet);
}

}  // namespace
