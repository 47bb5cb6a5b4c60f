/*
 * Reads settings from a new file in a temporary folder after registering the main screen's
 * defaults, so each value checked comes from the registered table and not from a stored one.
 */
#include <gtest/gtest.h>

#include "app/MainDefaults.h"
#include "platform/settings/Settings.h"
#include "support/TempDir.h"

namespace {

using fenz::Settings;

TEST(MainDefaults, AFreshInstallReadsTheRegisteredTable) {
  fenz::test::TempDir dir;
  Settings s(dir.file("FenzSynth.ini"));
  fenz::registerMainScreenDefaults(s);
  EXPECT_EQ(s.integerForKey("Tuning 440", 1, fenz::kMaxTuningHz), 440);
  EXPECT_EQ(s.integerForKey("Keyboard Mode", 0, 2), 0);
  EXPECT_EQ(s.integerForKey("Midi Channel", 0, fenz::kMaxMidiChannel), 1);
  EXPECT_FALSE(s.boolForKey("Midi Through"));
  EXPECT_EQ(s.integerArrayForKey("Initial Timbre Programs", 0, fenz::kMaxProgramIndex), std::vector<int>{0});
  // Knobs 5 and 6 drive the volume and the pan of the voice.
  EXPECT_EQ(s.integerForKey("Performance Parameter 5", 0, 127), 71);
  EXPECT_EQ(s.integerForKey("Performance Group 5", 0, 1), 0);
  EXPECT_EQ(s.integerForKey("Performance Parameter 6", 0, 127), 72);
  EXPECT_EQ(s.integerForKey("Performance Group 4", 0, 1), 1);
  EXPECT_EQ(s.integerForKey("X Controller v2", 0, 127), 12);
  EXPECT_EQ(s.integerForKey("Perf4 Controller v2", 0, 127), 17);
  // The channel was read as 1 above, yet nothing is stored: registering and reading a default must
  // not make it look like the user's own choice.
  EXPECT_FALSE(s.hasStoredValue("Midi Channel"));
}

}  // namespace
