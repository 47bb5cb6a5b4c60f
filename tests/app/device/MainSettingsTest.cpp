/*
 * Puts raw text and number lists into a settings file in a temporary folder and reads them back
 * through the typed accessors for the main screen. The fixture registers the defaults before a
 * test body runs, so the expected numbers are what a rejected value falls back to. One settings
 * object lasts through a whole test, so later checks build on earlier writes.
 */
#include <gtest/gtest.h>

#include "app/device/MainDefaults.h"
#include "app/device/MainSettings.h"
#include "platform/settings/Settings.h"
#include "support/TempDir.h"

namespace {

using fenz::Settings;

class MainSettings : public testing::Test {
 protected:
  MainSettings() : s(dir.file("FenzSynth.ini")) { fenz::registerMainScreenDefaults(s); }
  // Must stay above s: members are built in declaration order, and the path given to s comes from
  // this folder.
  fenz::test::TempDir dir;
  Settings s;
};

TEST_F(MainSettings, HandEditedValuesOutsideTheirRangesReadAsTheDefaults) {
  struct Case {
    const char* key;
    const char* stored;
    int (*read)(const Settings&);
    int want;
  } cases[] = {
      {"Initial Instrument", "2", fenz::initialInstrument, 0},
      {"Initial Instrument", "-1", fenz::initialInstrument, 0},
      {"Midi Channel", "17", fenz::midiChannel, 1},
      {"Midi Channel", "0", fenz::midiChannel, 0},
      {"Midi Channel", "16", fenz::midiChannel, 16},
      {"Midi Channel", "x", fenz::midiChannel, 1},
      {"Keyboard Mode", "3", fenz::keyboardMode, 0},
      {"Keyboard Mode", "2", fenz::keyboardMode, 2},
      {"Tuning 440", "0", fenz::tuningHz, 440},
      {"Tuning 440", "432", fenz::tuningHz, 432},
  };
  // Out-of-range text gives the default, not the nearest bound: channel 17 reads as 1, not 16,
  // while 0 and 16 are kept as they stand.
  for (const Case& c : cases) {
    s.setString(c.key, c.stored);
    EXPECT_EQ(c.read(s), c.want) << c.key << " = " << c.stored;
  }
  s.setString("X Controller v2", "128");
  EXPECT_EQ(fenz::controllerNumber(s, "X Controller v2"), 12);
  s.setString("Performance Group 2", "2");
  EXPECT_EQ(fenz::performanceGroup(s, 2), 0);
  EXPECT_EQ(fenz::performanceParameter(s, 8), 4);
}

TEST_F(MainSettings, TheProgramListIsReadAndGrownPerInstrument) {
  s.setIntegerArray("Initial Timbre Programs", {224});
  EXPECT_EQ(fenz::initialProgram(s, 0), 0) << "outside 0..223";
  EXPECT_EQ(fenz::initialProgram(s, 1), 0) << "no element for the instrument";
  s.setIntegerArray("Initial Timbre Programs", {});
  EXPECT_EQ(fenz::initialProgram(s, 0), 0);
  // The list is empty here, so storing for instrument 0 has to add the element; the result is
  // exactly {37}.
  fenz::storeInitialProgram(s, 0, 37);
  EXPECT_EQ(s.integerArrayForKey("Initial Timbre Programs", 0, 223), std::vector<int>{37});
  fenz::storeInitialProgram(s, 0, 223);
  EXPECT_EQ(fenz::initialProgram(s, 0), 223);
  fenz::storeInitialProgram(s, 0, -1);  // the kept edits are no program to store
  EXPECT_EQ(fenz::initialProgram(s, 0), 223);
}

// A hand-edited list far longer than the instruments it is for is read only as far as they go,
// and the next program choice writes back just that much.
TEST_F(MainSettings, AnOverlongProgramListIsCutToItsUseWhenStored) {
  s.setIntegerArray("Initial Timbre Programs", std::vector<int>(200000, 7));
  EXPECT_EQ(fenz::initialProgram(s, 0), 7);
  fenz::storeInitialProgram(s, 0, 12);
  // Parentheses make this a count and a value, not a list of two numbers.
  EXPECT_EQ(s.integerArrayForKey("Initial Timbre Programs", 0, 223),
            std::vector<int>(fenz::kMaxInstrumentIndex + 1, 12));
}

}  // namespace
