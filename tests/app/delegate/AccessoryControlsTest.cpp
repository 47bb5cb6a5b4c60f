/*
 * Checks two small mappings used by the application delegate: controller numbers to actions, which
 * may differ between phone and tablet, and program numbers to and from the single number that
 * carries a program change.
 */
#include <gtest/gtest.h>

#include "app/delegate/AccessoryControls.h"
#include "app/delegate/ProgramChange.h"

namespace {

using namespace fenz;
using A = AccessoryAction;
using ui::DeviceFamily;

// Controllers 80 to 85 have actions; 79 and 86 sit just outside that range and give none. Only 80
// and 83 differ between the families.
TEST(AccessoryControls, TheAkaiControlTable) {
  struct Case {
    int controller;
    std::optional<A> phone, tablet;
  } cases[] = {
      {79, std::nullopt, std::nullopt},
      {80, A::kShowPerform, A::kShowAmp},
      {81, A::kTapeRecord, A::kTapeRecord},
      {82, A::kTapePlay, A::kTapePlay},
      {83, A::kShowEdit, A::kShowFilter},
      {84, A::kNextProgram, A::kNextProgram},
      {85, A::kPreviousProgram, A::kPreviousProgram},
      {86, std::nullopt, std::nullopt},
      {1, std::nullopt, std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(accessoryActionFor(c.controller, DeviceFamily::kPhone), c.phone) << c.controller;
    EXPECT_EQ(accessoryActionFor(c.controller, DeviceFamily::kTablet), c.tablet) << c.controller;
  }
}

TEST(AccessoryControls, ProgramStepsGoRoundThe224Programs) {
  // Stepping wraps at both ends: 0 - 1 becomes 223 and 223 + 1 becomes 0.
  EXPECT_EQ(steppedProgram(0, -1), 223);
  EXPECT_EQ(steppedProgram(223, 1), 0);
  EXPECT_EQ(steppedProgram(37, 1), 38);
}

TEST(ProgramChange, TheNumberCarriesProgramAndInstrument) {
  EXPECT_EQ(encodeProgramChange(37, 0), 37);
  const auto c = decodeProgramChange(encodeProgramChange(223, 0));
  ASSERT_TRUE(c);
  EXPECT_EQ(c->program, 223);
  EXPECT_EQ(c->instrument, 0);
  // Encoding accepts values out of range; it is decoding that refuses them, so a receiver must
  // check for an empty result.
  EXPECT_FALSE(decodeProgramChange(encodeProgramChange(224, 0))) << "no program 224";
  EXPECT_FALSE(decodeProgramChange(encodeProgramChange(3, 1))) << "one instrument";
  EXPECT_FALSE(decodeProgramChange(-1));
}

}  // namespace
