/*
 * Checks how the program's folders are worked out and how they are made on disk. Most folder tests
 * hand resolveFolders a made-up environment and the text of a user-dirs file, so the machine's own
 * settings play no part. One test runs systemFolders against real environment variables and a real
 * file, then puts the variables back. The ensureFolder tests work in a temporary folder and look
 * at the modes and error texts that result.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/folders/AppFolders.h"
#include "platform/folders/EnsureFolder.h"
#include "support/TempDir.h"

namespace {

using fenz::AppFolders;
using fenz::FolderEnvironment;
using fenz::resolveFolders;
using fenz::test::TempDir;

// Sets the home folder alone, so each test adds just the variables it is about.
FolderEnvironment annsEnvironment() {
  FolderEnvironment env;
  env.home = "/home/ann";
  return env;
}

TEST(AppFolders, DefaultsFollowTheXdgRules) {
  // nullopt stands for having no user-dirs text, which leaves mediaDir under ~/Documents.
  const AppFolders f = resolveFolders(annsEnvironment(), std::nullopt);
  EXPECT_EQ(f.dataDir, "/home/ann/.local/share/FenzSynth");
  EXPECT_EQ(f.privateDir, "/home/ann/.local/share/FenzSynth/FenzPrivate");
  EXPECT_EQ(f.logDir, "/home/ann/.local/share/FenzSynth/KelvanePrivate");
  EXPECT_EQ(f.recordsDir, "/home/ann/.local/share/FenzSynth/FenzPrivate/Records");
  EXPECT_EQ(f.mailSpoolDir, "/home/ann/.local/share/FenzSynth/FenzPrivate/Mail");
  EXPECT_EQ(f.mediaDir, "/home/ann/Documents/FenzSynth");
  EXPECT_EQ(fenz::userDirsPath(annsEnvironment()), "/home/ann/.config/user-dirs.dirs");
}

TEST(AppFolders, XdgVariablesAndUserDirs) {
  FolderEnvironment env = annsEnvironment();
  // The trailing slash must not be doubled when the folder name is joined on: "/data/ann/" gives
  // "/data/ann/FenzSynth".
  env.xdgDataHome = "/data/ann/";
  env.xdgConfigHome = "/cfg";
  const AppFolders f = resolveFolders(env, "XDG_DOCUMENTS_DIR=\"$HOME/Dokumente\"\n");
  EXPECT_EQ(f.dataDir, "/data/ann/FenzSynth");
  EXPECT_EQ(f.recordsDir, "/data/ann/FenzSynth/FenzPrivate/Records");
  EXPECT_EQ(f.mediaDir, "/home/ann/Dokumente/FenzSynth");
  EXPECT_EQ(fenz::userDirsPath(env), "/cfg/user-dirs.dirs");

  // A user-dirs.dirs without a Documents entry falls back to ~/Documents.
  EXPECT_EQ(resolveFolders(env, "XDG_MUSIC_DIR=\"$HOME/Music\"\n").mediaDir, "/home/ann/Documents/FenzSynth");
}

TEST(AppFolders, RelativeXdgValuesAreIgnored) {
  FolderEnvironment env = annsEnvironment();
  // A relative value would depend on the working directory, so the result must equal the one with
  // the variable unset.
  env.xdgDataHome = "relative/data";
  env.xdgConfigHome = "relative/config";
  EXPECT_EQ(resolveFolders(env, std::nullopt).dataDir, "/home/ann/.local/share/FenzSynth");
  EXPECT_EQ(fenz::userDirsPath(env), "/home/ann/.config/user-dirs.dirs");
}

TEST(AppFolders, OverridesReplaceTheRoots) {
  FolderEnvironment env = annsEnvironment();
  // Set together with dataOverride to show which wins. An override is the folder itself, with no
  // "FenzSynth" added, and privateDir and logDir move along with it.
  env.xdgDataHome = "/data";
  env.dataOverride = "/tmp/t/data";
  env.mediaOverride = "/tmp/t/media";
  const AppFolders f = resolveFolders(env, "XDG_DOCUMENTS_DIR=\"$HOME/Dokumente\"\n");
  EXPECT_EQ(f.dataDir, "/tmp/t/data");
  EXPECT_EQ(f.privateDir, "/tmp/t/data/FenzPrivate");
  EXPECT_EQ(f.logDir, "/tmp/t/data/KelvanePrivate");
  EXPECT_EQ(f.mediaDir, "/tmp/t/media");
}

TEST(AppFolders, SystemFoldersReadTheEnvironmentAndUserDirsFile) {
  TempDir dir;
  std::filesystem::create_directories(dir.file("config"));
  std::ofstream(dir.file("config/user-dirs.dirs")) << "XDG_DOCUMENTS_DIR=\"$HOME/Papiere\"\n";
  const char* names[] = {"HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME", "FENZ_DATA_DIR", "FENZ_MEDIA_DIR"};
  std::string saved[5];
  // Kept apart from the saved text because a variable set to "" and one not set both save as "",
  // yet must be restored differently.
  bool had[5];
  for (int i = 0; i < 5; ++i) {
    const char* v = std::getenv(names[i]);
    had[i] = v != nullptr;
    saved[i] = v ? v : "";
  }
  setenv("HOME", dir.path().c_str(), 1);
  setenv("XDG_DATA_HOME", dir.file("data").c_str(), 1);
  setenv("XDG_CONFIG_HOME", dir.file("config").c_str(), 1);
  // An override inherited from the shell would win over the folders set above.
  unsetenv("FENZ_DATA_DIR");
  unsetenv("FENZ_MEDIA_DIR");
  const AppFolders f = fenz::systemFolders();
  // Restored before the first expectation, so a failing check cannot leave later tests with the
  // changed environment.
  for (int i = 0; i < 5; ++i) had[i] ? setenv(names[i], saved[i].c_str(), 1) : unsetenv(names[i]);

  EXPECT_EQ(f.dataDir, dir.file("data/FenzSynth"));
  // $HOME in the file is the temporary folder here, so "$HOME/Papiere" lies directly below it.
  EXPECT_EQ(f.mediaDir, dir.file("Papiere/FenzSynth"));
}

TEST(EnsureFolder, MakesMissingParentsWithTheModeGiven) {
  TempDir dir;
  const std::string records = dir.file("data/FenzSynth/FenzPrivate/Records");
  const fenz::FolderStatus made = fenz::ensureFolder(records, fenz::kPrivateFolderMode);
  ASSERT_TRUE(made) << made.error;
  // The outermost new parent is checked as well as the last folder, since the mode has to hold for
  // the parents made on the way.
  for (const std::string& p : {dir.file("data"), dir.file("data/FenzSynth/FenzPrivate"), records}) {
    struct stat st {};
    ASSERT_EQ(stat(p.c_str(), &st), 0) << p;
    EXPECT_TRUE(S_ISDIR(st.st_mode)) << p;
    EXPECT_EQ(st.st_mode & 0777, 0700u) << p;
  }
  EXPECT_TRUE(fenz::ensureFolder(records, fenz::kPrivateFolderMode)) << "a second call finds it made";
  EXPECT_TRUE(fenz::ensureFolder(records + "/", fenz::kPrivateFolderMode)) << "a trailing slash";
}

TEST(EnsureFolder, LeavesAnExistingFolderAsItIs) {
  TempDir dir;
  const std::string media = dir.file("media");
  // 0750 differs from the private 0700, so a mode changed by ensureFolder would show. mkdir
  // applies the umask, so this needs one that leaves 0750 whole, such as 022.
  ASSERT_EQ(mkdir(media.c_str(), 0750), 0);
  ASSERT_TRUE(fenz::ensureFolder(media, fenz::kPrivateFolderMode));
  struct stat st {};
  ASSERT_EQ(stat(media.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0750u);
}

TEST(EnsureFolder, FailureGivesThePathAndTheSystemsText) {
  TempDir dir;
  dir.touch("plainfile");
  const fenz::FolderStatus underFile = fenz::ensureFolder(dir.file("plainfile/sub"), fenz::kSharedFolderMode);
  EXPECT_FALSE(underFile);
  // The error names the component that stopped the walk, "plainfile", and not the full path asked
  // for.
  EXPECT_EQ(underFile.error, dir.file("plainfile") + ": Not a directory");
  const fenz::FolderStatus isFile = fenz::ensureFolder(dir.file("plainfile"), fenz::kSharedFolderMode);
  EXPECT_EQ(isFile.error, dir.file("plainfile") + ": Not a directory");
  EXPECT_FALSE(fenz::ensureFolder("", fenz::kSharedFolderMode));
}

}  // namespace
