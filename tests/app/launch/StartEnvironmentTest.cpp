// Before Qt starts: the one line for a missing desktop session, and the private runtime folder made
// or taken as Qt would choose it, never through a link or from another user.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "app/launch/StartEnvironment.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;
using fenz::prepareRuntimeFolder;

mode_t modeOf(const std::string& path) {
  struct stat st {};
  return lstat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

TEST(StartEnvironment, WithoutADisplayItNamesTheRendererInOneLine) {
  const struct {
    const char* display;
    const char* wayland;
    const char* platform;
    bool missing;
  } cases[] = {
      {nullptr, nullptr, nullptr, true},      {"", "", "", true},
      {":0", nullptr, nullptr, false},        {nullptr, "wayland-0", nullptr, false},
      {nullptr, nullptr, "offscreen", false},
  };
  for (const auto& c : cases) {
    const std::optional<std::string> line = fenz::missingDesktopSession(c.display, c.wayland, c.platform);
    ASSERT_EQ(line.has_value(), c.missing) << (c.display ? c.display : "-") << (c.platform ? c.platform : "-");
    if (!line) continue;
    EXPECT_NE(line->find("desktop session"), std::string::npos) << *line;
    EXPECT_NE(line->find("fenzsynth-render"), std::string::npos) << *line;
    EXPECT_EQ(line->find('\n'), std::string::npos);
  }
}

TEST(StartEnvironment, TheRuntimeFolderIsQtsChoice) {
  EXPECT_EQ(fenz::defaultRuntimeFolder("/var/tmp", "ann"), "/var/tmp/runtime-ann");
}

// A missing folder is made 0700; one of the user's with wider rights is closed to 0700.
TEST(StartEnvironment, TheRuntimeFolderIsMadeOrClosedToTheUser) {
  fenz::test::TempDir dir;
  const std::string folder = dir.file("runtime-ann");
  ASSERT_EQ(prepareRuntimeFolder(folder, geteuid()), folder);
  EXPECT_TRUE(fs::is_directory(folder));
  EXPECT_EQ(modeOf(folder), 0700u);

  ASSERT_EQ(chmod(folder.c_str(), 0755), 0);
  ASSERT_EQ(prepareRuntimeFolder(folder, geteuid()), folder);
  EXPECT_EQ(modeOf(folder), 0700u);
}

// A link, a file or another user's folder at that name is left alone and not used.
TEST(StartEnvironment, ARuntimeFolderThatIsNotTheUsersIsRefused) {
  fenz::test::TempDir dir;
  const std::string elsewhere = dir.file("elsewhere");
  fs::create_directory(elsewhere);
  ASSERT_EQ(chmod(elsewhere.c_str(), 0755), 0);
  const std::string link = dir.file("runtime-link");
  fs::create_directory_symlink(elsewhere, link);
  EXPECT_FALSE(prepareRuntimeFolder(link, geteuid()));
  EXPECT_EQ(modeOf(elsewhere), 0755u) << "the link's target was changed";

  const std::string file = dir.file("runtime-file");
  std::ofstream(file) << "x";
  EXPECT_FALSE(prepareRuntimeFolder(file, geteuid()));

  const std::string theirs = dir.file("runtime-theirs");
  fs::create_directory(theirs);
  ASSERT_EQ(chmod(theirs.c_str(), 0755), 0);
  EXPECT_FALSE(prepareRuntimeFolder(theirs, geteuid() + 1));
  EXPECT_EQ(modeOf(theirs), 0755u);

  EXPECT_FALSE(prepareRuntimeFolder(dir.file("no/such/parent/runtime-x"), geteuid()));
}

}  // namespace
