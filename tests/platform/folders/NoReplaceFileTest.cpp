/*
 * Checks writing a file under a name that must not replace an existing one. NoReplaceFile collects
 * bytes in a temporary file in the target folder, and place() then gives it the wanted name or the
 * next free one. The tests count folder entries and read contents back to see that nothing is
 * overwritten or left over. moveWithoutReplacing is tested on its own.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/folders/NoReplaceFile.h"
#include "support/TempDir.h"

namespace {

using fenz::NoReplaceFile;
using fenz::test::TempDir;

// A file that cannot be opened reads as "", so a wrong path shows up as a content mismatch.
std::string contents(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// The iterator leaves out "." and ".." but not other dot files, so a leftover ".part-" file is
// counted.
size_t entries(const std::string& folder) {
  size_t n = 0;
  for (const auto& e : std::filesystem::directory_iterator(folder)) n += e.exists() ? 1 : 0;
  return n;
}

TEST(NoReplaceFile, ATakenNameIsKeptAndTheFileGoesUnderTheNextFreeOne) {
  TempDir dir;
  std::ofstream(dir.file("Report.eml")) << "the user's own";
  NoReplaceFile file(dir.path(), ".part-");
  EXPECT_TRUE(file.write("new "));
  EXPECT_TRUE(file.write("message"));
  // "Report.eml" is taken, so the number goes before the extension: "Report1.eml".
  const std::optional<std::string> placed = file.place("Report.eml", 0640);
  ASSERT_TRUE(placed) << file.error();
  EXPECT_EQ(*placed, dir.file("Report1.eml"));
  EXPECT_EQ(contents(dir.file("Report.eml")), "the user's own");
  EXPECT_EQ(contents(*placed), "new message");
  struct stat st {};
  ASSERT_EQ(stat(placed->c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);
  EXPECT_EQ(entries(dir.path()), 2u) << "no temporary file is left";
}

TEST(NoReplaceFile, AFileNeverPlacedLeavesNothing) {
  TempDir dir;
  struct Case {
    const char* what;
    const char* name;  // null: the file is dropped without being placed
  } cases[] = {{"dropped", nullptr}, {"an unusable name", ".."}, {"a name with a slash", "a/b"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    {
      // The inner scope ends this object's life before the last count, which is what removes the
      // temporary file.
      NoReplaceFile file(dir.path(), ".part-");
      file.write("bytes");
      // The one entry is the temporary file, already in the target folder before any place().
      EXPECT_EQ(entries(dir.path()), 1u);
      if (c.name) {
        EXPECT_FALSE(file.place(c.name, 0644));
        EXPECT_FALSE(file.ok());
        EXPECT_FALSE(file.error().empty());
      }
    }
    EXPECT_EQ(entries(dir.path()), 0u);
  }
  // A missing folder is reported through ok() and the return values, not by an exception.
  NoReplaceFile nowhere(dir.file("missing"), ".part-");
  EXPECT_FALSE(nowhere.ok());
  EXPECT_FALSE(nowhere.write("x"));
  EXPECT_FALSE(nowhere.place("a", 0644));
}

TEST(NoReplaceFile, AMoveRefusesToReplace) {
  TempDir dir;
  std::ofstream(dir.file("from")) << "new";
  std::ofstream(dir.file("to")) << "kept";
  // The result is an errno value, 0 for success. The refused move leaves "from" in place, so the
  // next one can use it.
  EXPECT_EQ(fenz::moveWithoutReplacing(dir.file("from"), dir.file("to")), EEXIST);
  EXPECT_EQ(contents(dir.file("to")), "kept");
  EXPECT_EQ(fenz::moveWithoutReplacing(dir.file("from"), dir.file("free")), 0);
  EXPECT_EQ(contents(dir.file("free")), "new");
  EXPECT_FALSE(std::filesystem::exists(dir.file("from")));
}

}  // namespace
