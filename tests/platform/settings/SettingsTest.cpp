#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <limits>

#include "common/FenzLog.h"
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

mode_t typeOf(const std::string& path) {
  struct stat st {};
  return lstat(path.c_str(), &st) == 0 ? (st.st_mode & S_IFMT) : 0;
}

// A start that reads the file, a change, and the save at quit, on a thread of its own: reading a
// FIFO blocks. Such a read is let go by opening the FIFO for writing, and the run counts as failed.
bool startChangeAndQuit(const std::string& path, const std::string& fifo, bool* saved, int* channel) {
  auto run = std::async(std::launch::async, [&] {
    Settings s(path);
    s.setInteger("Midi Channel", 3);
    *channel = s.integerForKey("Midi Channel", 0, 16);
    *saved = s.synchronize();
  });
  if (run.wait_for(std::chrono::seconds(5)) == std::future_status::ready) return true;
  const int fd = open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
  if (fd >= 0) close(fd);
  run.wait();
  return false;
}

// Only a regular file is read and written; a link to one is followed. What else stands in the
// file's place is left as it is, and the session keeps its values in memory.
TEST(Settings, AnythingButARegularFileIsNeitherReadNorWrittenOver) {
  TempDir dir;
  FenzLogStart(dir.path().c_str(), false);
  ASSERT_EQ(mkfifo(dir.file("fifo").c_str(), 0600), 0);
  // A scratch device node with the numbers of the null device: what saving would replace.
  const bool node = mknod(dir.file("node").c_str(), S_IFCHR | 0600, makedev(1, 3)) == 0;
  writeFile(dir.file("real.ini"), "[General]\nMidi%20Channel=9\n");
  namespace fs = std::filesystem;
  fs::create_symlink(dir.file("fifo"), dir.file("to-fifo.ini"));
  fs::create_symlink(dir.file("node"), dir.file("to-node.ini"));
  fs::create_symlink(dir.file("real.ini"), dir.file("to-real.ini"));
  struct Case {
    const char* name;  // the settings file
    const char* what;  // what stands behind it, afterwards as before
    mode_t type;
    bool saved;
  } cases[] = {
      {"fifo", "fifo", S_IFIFO, false},
      {"to-fifo.ini", "fifo", S_IFIFO, false},
      {"to-node.ini", "node", S_IFCHR, false},
      {"to-real.ini", "real.ini", S_IFREG, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.type == S_IFCHR && !node) continue;  // no device nodes here
    bool saved = !c.saved;
    int channel = 0;
    if (!startChangeAndQuit(dir.file(c.name), dir.file("fifo"), &saved, &channel)) {
      ADD_FAILURE() << "start-up blocked";
      continue;
    }
    EXPECT_EQ(saved, c.saved);
    EXPECT_EQ(channel, 3) << "the session keeps its changes";
    EXPECT_EQ(typeOf(dir.file(c.what)), c.type);
    EXPECT_EQ(typeOf(dir.file(c.name)), c.name == std::string(c.what) ? c.type : S_IFLNK);
  }
  EXPECT_EQ(Settings(dir.file("real.ini")).integerForKey("Midi Channel", 0, 16), 3) << "saved through the link";
  FenzLogFlush();
  const std::string log = FenzLogReadTail().value_or("");
  FenzLogShutdown();
  EXPECT_NE(log.find("fifo is a FIFO, not a regular file"), std::string::npos) << log;
  EXPECT_NE(log.find("to-fifo.ini is a link to a FIFO"), std::string::npos) << log;
}

// A file that becomes a link to a FIFO while the program runs is refused when it would be saved.
TEST(Settings, AFileSwappedForALinkWhileRunningIsRefusedAtTheSave) {
  TempDir dir;
  const std::string path = dir.file("FenzSynth.ini");
  ASSERT_EQ(mkfifo(dir.file("fifo").c_str(), 0600), 0);
  bool saved = true;
  auto run = std::async(std::launch::async, [&] {
    Settings s(path);
    s.setInteger("Midi Channel", 5);
    EXPECT_TRUE(s.synchronize());
    std::filesystem::remove(path);
    std::filesystem::create_symlink(dir.file("fifo"), path);
    s.setInteger("Midi Channel", 6);
    saved = s.synchronize();
    EXPECT_EQ(s.integerForKey("Midi Channel", 0, 16), 6);
  });
  if (run.wait_for(std::chrono::seconds(5)) != std::future_status::ready) {
    const int fd = open(dir.file("fifo").c_str(), O_WRONLY | O_NONBLOCK);
    if (fd >= 0) close(fd);
    run.wait();
    FAIL() << "the save blocked";
  }
  EXPECT_FALSE(saved);
  EXPECT_EQ(typeOf(dir.file("fifo")), static_cast<mode_t>(S_IFIFO));
}

mode_t permissionsOf(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0 ? (st.st_mode & 07777) : 0;
}

// The file keeps the sound-sharing service's login: nobody but its owner reads it, whether it is
// made by the first save, found readable by others, or saved through a link to nothing yet.
TEST(Settings, TheFileIsReadableByItsOwnerOnly) {
  TempDir dir;
  const mode_t oldMask = umask(022);
  std::filesystem::create_symlink(dir.file("target.ini"), dir.file("dangling.ini"));
  writeFile(dir.file("shared.ini"), "[General]\nMidi%20Channel=9\n");
  chmod(dir.file("shared.ini").c_str(), 0664);
  struct Case {
    const char* name;     // the settings file
    const char* checked;  // the file whose mode is looked at
  } cases[] = {{"sub/fresh.ini", "sub/fresh.ini"}, {"shared.ini", "shared.ini"}, {"dangling.ini", "target.ini"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    {
      Settings s(dir.file(c.name));
      s.setString("SoundCloud Access Token", "abc");
      EXPECT_TRUE(s.synchronize());
      EXPECT_EQ(permissionsOf(dir.file(c.checked)), 0600u);
      s.setInteger("Midi Channel", 4);
    }
    EXPECT_EQ(permissionsOf(dir.file(c.checked)), 0600u) << "after the last save";
    EXPECT_EQ(Settings(dir.file(c.name)).stringForKey("SoundCloud Access Token"), "abc");
  }
  // Opened only to read, a file readable by others is closed to them at once.
  writeFile(dir.file("read.ini"), "");
  chmod(dir.file("read.ini").c_str(), 0644);
  Settings reader(dir.file("read.ini"));
  EXPECT_EQ(permissionsOf(dir.file("read.ini")), 0600u);
  umask(oldMask);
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
