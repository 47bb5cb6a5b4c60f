/*
 * Exercises the settings store from the outside: text parsing, registered defaults, values that
 * survive a reopen, range checks on hand-edited files, a failed save, the shared instance and the
 * default path. Tests that need a file place it in a TempDir of their own, so no stored value
 * passes from one test to another. The last two tests change state that belongs to the whole
 * process, the shared pointer and the environment, so a test added after them in the same process
 * sees what they leave behind.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <limits>

#include "platform/settings/Settings.h"
#include "support/TempDir.h"

namespace {

using fenz::Settings;
using fenz::test::TempDir;

// A settings file as a user may leave it after editing it by hand.
void writeFile(const std::string& path, const std::string& text) {
  // The temporary stream is destroyed at the end of this statement, which flushes and closes the
  // file before a Settings object opens it.
  std::ofstream(path) << text;
}

TEST(SettingsParsers, BooleansKnowYesNoTrueFalseAndDigits) {
  struct Case {
    const char* text;
    // nullopt keeps "not a boolean" apart from false: "2" must not count as true merely because it
    // is not zero.
    std::optional<bool> value;
  } cases[] = {{"YES", true},   {"yes", true},           {"NO", false},      {"no", false},
               {"true", true},  {"False", false},        {"1", true},        {"0", false},
               {" NO ", false}, {"maybe", std::nullopt}, {"", std::nullopt}, {"2", std::nullopt}};
  for (const Case& c : cases) EXPECT_EQ(Settings::parseBool(c.text), c.value) << '"' << c.text << '"';
}

TEST(SettingsParsers, NumbersAreWholeDecimalTextInTheCLocale) {
  EXPECT_EQ(Settings::parseInteger("440"), 440);
  EXPECT_EQ(Settings::parseInteger(" -3 "), -3);
  EXPECT_EQ(Settings::parseInteger("+7"), 7);
  EXPECT_EQ(Settings::parseInteger("12abc"), std::nullopt);
  // 99999999999 is above 2147483647, the largest 32-bit int; it must be refused, not wrapped or
  // cut to the limit.
  EXPECT_EQ(Settings::parseInteger("99999999999"), std::nullopt);
  EXPECT_EQ(Settings::parseInteger(""), std::nullopt);
  EXPECT_EQ(Settings::parseFloat("2.5"), 2.5f);
  // Some locales use a decimal comma. The whole text must be refused, since stopping at the comma
  // would quietly give 2.
  EXPECT_EQ(Settings::parseFloat("2,5"), std::nullopt);
  // Each ordered comparison with NaN is false, so a later check of the form "below low or above
  // high" would let it through.
  EXPECT_EQ(Settings::parseFloat("nan"), std::nullopt);
  EXPECT_EQ(Settings::parseFloat("inf"), std::nullopt);
}

TEST(Settings, AFreshFileReadsTheRegisteredDefaults) {
  TempDir dir;
  Settings s(dir.file("FenzSynth.ini"));
  s.registerDefaults({{"Midi Through", std::string("NO")},
                      {"Keyboard Lock", std::string("NO")},
                      {"Use Velocity", std::string("YES")},
                      {"Tuning 440", std::string("440")},
                      {"Initial Timbre Programs", std::vector<int>{0}}});
  // "NO" is a non-empty string: read as a plain string-to-bool it would be true.
  EXPECT_FALSE(s.boolForKey("Midi Through"));
  EXPECT_FALSE(s.boolForKey("Keyboard Lock"));
  EXPECT_TRUE(s.boolForKey("Use Velocity"));
  EXPECT_EQ(s.integerForKey("Tuning 440", 1, 10000), 440);
  EXPECT_EQ(s.integerArrayForKey("Initial Timbre Programs", 0, 223), std::vector<int>{0});
  // A registered default answers reads but does not count as stored.
  EXPECT_FALSE(s.hasStoredValue("Tuning 440"));
  EXPECT_FALSE(s.boolForKey("Never Registered"));
  // With neither a stored value nor a default, the low end of the range is returned: 5 for the
  // range 5 to 9.
  EXPECT_EQ(s.integerForKey("Never Registered", 5, 9), 5);
}

TEST(Settings, ValuesWrittenReadBackAfterTheFileIsReopened) {
  TempDir dir;
  const std::string path = dir.file("FenzSynth.ini");
  {
    // The inner scope ends this object before the path is opened again, so the second object has
    // to get its values from the file.
    Settings s(path);
    s.setBool("Midi Through", true);
    s.setInteger("Midi Channel", 16);
    // 2.25 has an exact binary form, so the trip through the file need not lose anything.
    s.setFloat("Keyboard Scroll Position", 2.25f);
    s.setString("Support Mail", "help@example.org");
    s.setIntegerArray("Initial Timbre Programs", {17, 200});
    ASSERT_TRUE(s.synchronize());
  }
  Settings s(path);
  EXPECT_TRUE(s.boolForKey("Midi Through"));
  // 16 is also the upper bound passed here, which shows that the range includes its ends.
  EXPECT_EQ(s.integerForKey("Midi Channel", 0, 16), 16);
  EXPECT_FLOAT_EQ(s.floatForKey("Keyboard Scroll Position", 0.0f, 10.0f), 2.25f);
  EXPECT_EQ(s.stringForKey("Support Mail"), "help@example.org");
  EXPECT_EQ(s.integerArrayForKey("Initial Timbre Programs", 0, 223), (std::vector<int>{17, 200}));
  // Booleans are stored as the words a user reads.
  std::ifstream in(path);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_NE(text.find("=YES"), std::string::npos) << text;
}

TEST(Settings, HandEditedValuesOutsideTheirRangeReadAsTheDefault) {
  TempDir dir;
  const std::string path = dir.file("FenzSynth.ini");
  // Keys are written with %20 for each space, while the lookups below use the plain names and
  // leave out the General group.
  writeFile(path,
            "[General]\n"
            "Midi%20Channel=40\n"
            "Tuning%20440=abc\n"
            "Keyboard%20Scroll%20Position=nan\n"
            "Midi%20Through=perhaps\n"
            "Initial%20Timbre%20Programs=3, 999, x\n");
  Settings s(path);
  // The timbre list gets no default here, so its bad elements fall back to 0: "3, 999, x" reads as
  // 3, 0, 0. A channel of 40 gives the default 1, not the nearest allowed value 16.
  s.registerDefaults({{"Midi Channel", std::string("1")},
                      {"Tuning 440", std::string("440")},
                      {"Keyboard Scroll Position", std::string("2")},
                      {"Midi Through", std::string("NO")}});
  EXPECT_EQ(s.integerForKey("Midi Channel", 0, 16), 1);
  EXPECT_EQ(s.integerForKey("Tuning 440", 1, 10000), 440);
  EXPECT_FLOAT_EQ(s.floatForKey("Keyboard Scroll Position", 0.0f, 10.0f), 2.0f);
  EXPECT_FALSE(s.boolForKey("Midi Through"));
  // Each element is checked on its own.
  EXPECT_EQ(s.integerArrayForKey("Initial Timbre Programs", 0, 223), (std::vector<int>{3, 0, 0}));
}

TEST(Settings, AnUnwritableFileIsReportedBySynchronize) {
  TempDir dir;
  // A plain file in the folder's place stops even root, whom permission bits would not hold back.
  writeFile(dir.file("blocker"), "");
  Settings blocked(dir.file("blocker") + "/FenzSynth.ini");  // a file stands where the folder would
  blocked.setInteger("Midi Channel", 3);
  EXPECT_FALSE(blocked.synchronize());
}

TEST(Settings, TheSharedInstanceIsTheOneInstalled) {
  TempDir dir;
  Settings mine(dir.file("a.ini"));
  Settings::setShared(&mine);
  EXPECT_EQ(Settings::shared(), &mine);
  // The installed object lives on this test's stack, so the pointer is cleared before that object
  // goes.
  Settings::setShared(nullptr);
  EXPECT_EQ(Settings::shared(), nullptr);
  Settings& made = Settings::createShared(dir.file("b.ini"));
  EXPECT_EQ(Settings::shared(), &made);
  EXPECT_EQ(made.path(), dir.file("b.ini"));
  Settings::destroyShared();
  EXPECT_EQ(Settings::shared(), nullptr);
}

TEST(Settings, TheDefaultPathFollowsTheEnvironment) {
  const char* home = std::getenv("HOME");
  // Copied at once, because the setenv call on HOME below may invalidate the pointer that getenv
  // returned.
  const std::string savedHome = home ? home : "";
  setenv("FENZ_CONFIG_DIR", "/tmp/fenz-config", 1);
  EXPECT_EQ(Settings::defaultPath(), "/tmp/fenz-config/FenzSynth.ini");
  unsetenv("FENZ_CONFIG_DIR");
  setenv("XDG_CONFIG_HOME", "/tmp/xdg", 1);
  // FENZ_CONFIG_DIR names the folder itself, whereas the XDG folder gets a FenzSynth folder
  // beneath it.
  EXPECT_EQ(Settings::defaultPath(), "/tmp/xdg/FenzSynth/FenzSynth.ini");
  setenv("XDG_CONFIG_HOME", "relative", 1);  // not absolute: ignored, as the XDG rules say
  setenv("HOME", "/tmp/home", 1);
  EXPECT_EQ(Settings::defaultPath(), "/tmp/home/.config/FenzSynth/FenzSynth.ini");
  unsetenv("XDG_CONFIG_HOME");
  setenv("HOME", savedHome.c_str(), 1);
}

}  // namespace
