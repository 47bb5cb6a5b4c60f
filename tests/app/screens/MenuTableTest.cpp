/*
 * Checks the menu table in both directions for each device family: from a position to its title,
 * and from a role back to its position. A missing entry is an empty optional one way and -1 the
 * other.
 */
#include <gtest/gtest.h>

#include "app/screens/MenuTable.h"

namespace {

using namespace fenz;
using ui::DeviceFamily;

TEST(MenuTable, RolesAndTitlesOfBothFamilies) {
  struct Case {
    int position;
    const char* phone;
    const char* tablet;  // null: no role there
  } cases[] = {
      {0, "  Edit", nullptr}, {1, "  Perf", nullptr},  {2, "  Keyb", "  Save"}, {3, "  XY", "  Cmp"},
      {4, "  Snd", "  Load"}, {5, "  Tape", "  Tape"}, {6, "  Sys", "  Sys"},   {7, "  Info", "  Info"},
  };
  for (const Case& c : cases) {
    const auto phone = menuEntry(DeviceFamily::kPhone, c.position);
    ASSERT_TRUE(phone);
    EXPECT_STREQ(phone->title, c.phone);
    const auto tablet = menuEntry(DeviceFamily::kTablet, c.position);
    EXPECT_EQ(tablet.has_value(), c.tablet != nullptr) << c.position;
    // A mismatch was already reported above; testing both sides here avoids reading an empty entry
    // or comparing with a null title.
    if (tablet && c.tablet) {
      EXPECT_STREQ(tablet->title, c.tablet);
    }
  }
  EXPECT_EQ(menuPosition(DeviceFamily::kPhone, MenuRole::kEdit), 0);
  // The tablet has no such menu entry, hence -1.
  EXPECT_EQ(menuPosition(DeviceFamily::kTablet, MenuRole::kEdit), -1);
  EXPECT_EQ(menuPosition(DeviceFamily::kTablet, MenuRole::kCompare), 3);
  EXPECT_EQ(menuPosition(DeviceFamily::kPhone, MenuRole::kSave), -1);
  EXPECT_EQ(menuPosition(DeviceFamily::kTablet, MenuRole::kSound), 4);
  // Positions run from 0 to 7, so 8 is the first one outside.
  EXPECT_FALSE(menuEntry(DeviceFamily::kPhone, 8));
}

}  // namespace
