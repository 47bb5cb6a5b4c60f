/*
 * Checks small path, text and time helpers against expected values written out by hand: picking a
 * free file name in a folder, naming an audio extension from leading bytes, timeval arithmetic,
 * and cutting UTF-8 text and paths. Tests that touch the disk each make their own temporary
 * folder, so none sees another's files.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <string>

#include "common/FenzPath.h"
#include "common/FenzText.h"
#include "common/FenzTime.h"
#include "support/TempDir.h"

namespace {

using fenz::test::TempDir;

TEST(FenzUniquePath, Table) {
  TempDir dir;
  // With take1.wav present as well, take.wav has to count on to 2.
  for (const char* f : {"take.wav", "take1.wav", "notes", ".bashrc", "a.b.c", "song."}) dir.touch(f);
  struct Case {
    const char* name;
    const char* expected;  // null: refused
  };
  const Case cases[] = {
      {"fresh.wav", "fresh.wav"},
      {"take.wav", "take2.wav"},
      {"notes", "notes1"},
      {".bashrc", ".bashrc1"},  // a leading dot starts no extension
      {"a.b.c", "a.b1.c"},      // the last dot splits
      {"song.", "song1."},
      {"", nullptr},
      {".", nullptr},
      {"..", nullptr},
      {"../escape.wav", nullptr},
      {"sub/take.wav", nullptr},
      {"/abs/take.wav", nullptr},  // a path, not a name
  };
  for (const Case& c : cases) {
    const auto path = FenzUniquePath(dir.path(), c.name);
    if (c.expected) {
      ASSERT_TRUE(path) << c.name;
      EXPECT_EQ(*path, dir.file(c.expected)) << c.name;
    } else {
      EXPECT_FALSE(path) << c.name;
    }
  }
  // The explicit length keeps the zero byte in the name; as a plain literal it would end there and
  // ask for "a", which is free.
  EXPECT_FALSE(FenzUniquePath(dir.path(), std::string_view("a\0b", 3)));
  // The table already got take2.wav and gets it again here: the call only proposes a name and
  // reserves nothing. The folder's trailing slash isn't doubled.
  EXPECT_EQ(FenzUniquePath(dir.path() + "/", "take.wav"), dir.file("take2.wav"));
}

// A name at the file system's limit takes a number too: its base is cut to fit, on a character.
TEST(FenzUniquePath, ANumberedNameFitsTheFileSystem) {
  TempDir dir;
  // 125 two-byte characters and the x make 251 bytes, so adding a digit forces at least one byte
  // out of the base.
  std::string base;
  while (base.size() + 2 <= kFenzMaxNameBytes - 4) base += "\xC3\xA9";  // é
  base += "x";  // 251 bytes, so the longest name is 255 with ".wav"
  const std::string longest = base + ".wav";
  ASSERT_EQ(longest.size(), kFenzMaxNameBytes);
  dir.touch(longest);
  // Unless the file really exists, the name would be free and no number needed.
  ASSERT_TRUE(std::ifstream(dir.file(longest))) << "the file system takes 255 bytes";

  const auto first = FenzUniquePath(dir.path(), longest);
  ASSERT_TRUE(first);
  const std::string name = first->substr(dir.path().size() + 1);
  EXPECT_LE(name.size(), kFenzMaxNameBytes);
  EXPECT_EQ(name.substr(name.size() - 5), "1.wav");
  EXPECT_EQ(FenzPrintable(name), name) << "cut on a character boundary";
  // Occupying the first answer pushes the next call on to 2.
  dir.touch(name);
  ASSERT_TRUE(std::ifstream(dir.file(name)));
  const auto second = FenzUniquePath(dir.path(), longest);
  ASSERT_TRUE(second);
  EXPECT_EQ(second->substr(second->size() - 5), "2.wav");

  // A name past the limit is cut even when free, and an extension too long to leave room for a
  // base is cut as part of the name.
  const auto over = FenzUniquePath(dir.path(), std::string(300, 'a') + ".wav");
  ASSERT_TRUE(over);
  // 304 bytes become 251 + 4, with no number since that name is free.
  EXPECT_EQ(*over, dir.file(std::string(kFenzMaxNameBytes - 4, 'a') + ".wav"));
  const std::string longExt = "a." + std::string(kFenzMaxNameBytes - 2, 'e');
  dir.touch(longExt);
  const auto numbered = FenzUniquePath(dir.path(), longExt);
  ASSERT_TRUE(numbered);
  // Keeping the 253-byte extension would need 256 bytes with the digit, so the last e gives way to
  // it.
  EXPECT_EQ(*numbered, dir.file(longExt.substr(0, kFenzMaxNameBytes - 1) + "1"));
}

TEST(FenzUniquePath, DanglingLinkOccupiesItsName) {
  TempDir dir;
  // A check that follows links would find no target and call the name free.
  ASSERT_EQ(symlink("/nonexistent/target", dir.file("out.wav").c_str()), 0);
  EXPECT_EQ(FenzUniquePath(dir.path(), "out.wav"), dir.file("out1.wav"));
}

TEST(FenzAudioExtension, NamesTheContent) {
  struct Case {
    std::string head;
    const char* ext;
  };
  // The 16-byte heads pass their length because the deciding letters come after zero bytes. The
  // FORM literals are split so that the A isn't read as part of the hex escape.
  const Case cases[] = {
      {std::string("RIFF\x24\0\0\0WAVEfmt ", 16), "wav"},
      {std::string("FORM\0\0\0\x20"
                   "AIFFCOMM",
                   16),
       "aiff"},
      {std::string("FORM\0\0\0\x20"
                   "AIFCFVER",
                   16),
       "aifc"},
      {"fLaC\0\0\0\x22", "flac"},
      {"OggS\0\x02\0\0", "ogg"},
      {"caff\0\x01\0\0", "caf"},
      {"ID3\x04\0\0\0\0", "mp3"},
      {"\xFF\xFB\x90\x64", "mp3"},
      {"MThd\0\0\0\x06", "wav"},  // not audio
      {"", "wav"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FenzAudioExtensionFromBytes(reinterpret_cast<const unsigned char*>(c.head.data()), c.head.size()), c.ext)
        << c.head;
  }
  TempDir dir;
  // The temporary stream closes at the semicolon, so the bytes are on file before the next line
  // reads them.
  std::ofstream(dir.file("x.bin"), std::ios::binary) << std::string("fLaC\0\0\0\x22", 8);
  EXPECT_EQ(FenzAudioExtensionFromContent(dir.file("x.bin").c_str()), "flac");
  EXPECT_EQ(FenzAudioExtensionFromContent(dir.file("missing").c_str()), "wav");
}

TEST(FenzTimeval, AddAndDiffCarry) {
  timeval out{};
  // The start comes before the end: 11.1 - 10.9 s borrows a second to give 0.2.
  FenzTimevalDiff(out, timeval{10, 900000}, timeval{11, 100000});
  EXPECT_EQ(out.tv_sec, 0);
  EXPECT_EQ(out.tv_usec, 200000);
  FenzTimevalAdd(out, timeval{1, 600000}, timeval{2, 700000});
  EXPECT_EQ(out.tv_sec, 4);
  EXPECT_EQ(out.tv_usec, 300000);
  // 3.25 - 5 = -1.75, held as -2 s + 250000 us, so the microseconds stay positive.
  FenzTimevalDiff(out, timeval{5, 0}, timeval{3, 250000});  // negative: seconds carry the sign
  EXPECT_EQ(out.tv_sec, -2);
  EXPECT_EQ(out.tv_usec, 250000);
  // The microseconds sum to 4000000, so the carry must take several seconds, not just one.
  FenzTimevalAdd(out, timeval{0, 999999}, timeval{0, 3000001});
  EXPECT_EQ(out.tv_sec, 4);
  EXPECT_EQ(out.tv_usec, 0);
}

TEST(FenzUtf8Prefix, CutsOnCharacterBoundaries) {
  // Characters end at bytes 1, 2, 4 and 7; the answer is a byte count that falls back to the
  // nearest such end.
  const std::string s = "ab\xC3\xA9\xE2\x82\xAC";  // a b é €
  EXPECT_EQ(FenzUtf8Prefix(s, 100), s.size());
  EXPECT_EQ(FenzUtf8Prefix(s, 4), 4u);
  EXPECT_EQ(FenzUtf8Prefix(s, 3), 2u);  // not inside é
  EXPECT_EQ(FenzUtf8Prefix(s, 6), 4u);  // not inside €
  EXPECT_EQ(FenzUtf8Prefix(s, 0), 0u);
}

TEST(FenzLastPathComponent, IsWhatFollowsTheLastSlash) {
  EXPECT_EQ(FenzLastPathComponent("a/b/c.wav"), "c.wav");
  // A trailing slash is dropped first, so a folder's path still yields its name.
  EXPECT_EQ(FenzLastPathComponent("a/b/"), "b");
  EXPECT_EQ(FenzLastPathComponent("../.."), "..");
  EXPECT_EQ(FenzLastPathComponent("/"), "");
  EXPECT_EQ(FenzLastPathComponent("plain"), "plain");
}

}  // namespace
