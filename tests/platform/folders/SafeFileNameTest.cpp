// Titles and typed names as file names: one name in its folder, shown in the media list, with room
// for the number a second save adds.
#include <gtest/gtest.h>

#include <string>

#include "common/FenzText.h"
#include "platform/folders/MediaFolder.h"
#include "platform/folders/SafeFileName.h"

namespace {

using fenz::kMaxSafeNameBytes;

// Valid UTF-8 throughout: FenzPrintable leaves such text as it is.
bool isUtf8(const std::string& s) {
  return FenzPrintable(s) == s;
}

TEST(SafeFileName, Table) {
  struct Case {
    std::string name;
    std::string safe;
  } cases[] = {
      {"Warm Pad.fenz", "Warm Pad.fenz"},
      {"Warm%20Pad.fenz", "Warm%20Pad.fenz"},
      {"Caf\xC3\xA9", "Caf\xC3\xA9"},
      {"Тёплый пэд.fenz", "Тёплый пэд.fenz"},
      {"it's, \"quoted\"\\", "it's, \"quoted\"\\"},  // only mail needs these gone
      {"../x", "_x"},
      {"../../etc/passwd", "_.._etc_passwd"},
      {"/a/b", "_a_b"},
      {"a/b", "a_b"},
      {".bashrc", "bashrc"},
      {"...hidden", "hidden"},
      {"line\nbreak\ttab", "line_break_tab"},
      {"next\xC2\x85line\xC2\x9B"
       "2J.eml",
       "next_line_2J.eml"},  // C1 controls: NEL, CSI
      {"bad\xFF\xC3(utf8", "bad__(utf8"},
      {std::string("nul\0byte", 8), "nul_byte"},
      {"", "Untitled"},
      {".", "Untitled"},
      {"..", "Untitled"},
      {"....", "Untitled"},
  };
  for (const Case& c : cases) {
    const std::string safe = fenz::safeFileName(c.name, fenz::kUntitledFileName);
    EXPECT_EQ(safe, c.safe) << c.name;
    EXPECT_TRUE(fenz::isMediaFileName(safe)) << c.name;
  }
}

TEST(SafeFileName, ATitleWithItsExtensionIsNeverHidden) {
  struct Case {
    std::string title;
    std::string file;
  } cases[] = {
      {"Warm Pad", "Warm Pad.fenz"}, {"", "Untitled.fenz"},  // not ".fenz"
      {"..", "Untitled.fenz"},       {"../x", "_x.fenz"},   {"Bass v1.2", "Bass v1.2.fenz"}, {"Pad.", "Pad..fenz"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(fenz::safeFileNameWithExtension(c.title, "fenz", fenz::kUntitledFileName), c.file) << c.title;
}

TEST(SafeFileName, LongNamesAreCutOnACharacterAndLeaveRoomForANumber) {
  std::string longName;
  for (int i = 0; i < 150; ++i) longName += "\xC3\xA9";  // é: 300 bytes
  const std::string cut = fenz::safeFileName(longName + ".fenz", "x");
  EXPECT_LE(cut.size() + fenz::kFileNumberRoom, kFenzMaxNameBytes);
  EXPECT_GE(cut.size(), kMaxSafeNameBytes - 1) << "cut no shorter than a character needs";
  EXPECT_EQ(cut.substr(cut.size() - 5), ".fenz") << "the extension is kept";
  EXPECT_TRUE(isUtf8(cut));

  const std::string titled = fenz::safeFileNameWithExtension(longName, "fenz", "x");
  EXPECT_LE(titled.size(), kMaxSafeNameBytes);
  EXPECT_EQ(titled.substr(titled.size() - 5), ".fenz");
  EXPECT_TRUE(isUtf8(titled));

  // Without a short extension the whole name is cut.
  const std::string plain = fenz::safeFileName(std::string(400, 'a'), "x");
  EXPECT_EQ(plain, std::string(kMaxSafeNameBytes, 'a'));
}

TEST(SafeFileName, AnOpenedFileKeepsItsNameButIsNotHidden) {
  EXPECT_EQ(fenz::visibleFileName("take \xFF.wav", "x"), "take \xFF.wav") << "the bytes the file system gave";
  EXPECT_EQ(fenz::visibleFileName(".hidden.wav", "x"), "hidden.wav");
  EXPECT_EQ(fenz::visibleFileName("..", "x"), "x");
}

}  // namespace
