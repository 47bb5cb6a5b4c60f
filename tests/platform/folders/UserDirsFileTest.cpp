/*
 * Checks how one entry is read out of the text of a user-dirs.dirs file. Each case passes text, a
 * key and a home folder to parseUserDirsEntry and expects an absolute path, or nullopt when no
 * usable line is found. No file or environment variable is touched.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "platform/folders/UserDirsFile.h"

namespace {

using fenz::parseUserDirsEntry;

// The file as xdg-user-dirs-update writes it, to which each case adds or replaces lines.
constexpr char kHeader[] =
    "# This file is written by xdg-user-dirs-update\n"
    "# Format is XDG_xxx_DIR=\"$HOME/yyy\", where yyy is a shell-escaped\n"
    "# homedir-relative path, or XDG_xxx_DIR=\"/yyy\", where /yyy is an\n"
    "# absolute path. No other format is supported.\n"
    "XDG_DESKTOP_DIR=\"$HOME/Desktop\"\n"
    "XDG_MUSIC_DIR=\"$HOME/Music\"\n";

// The table fixes what counts as a usable line: the exact key, a quoted value, and a path that
// starts with "/" or with $HOME as a whole word. The last usable line wins, and a bad line after a
// good one does not cancel it. A trailing slash is dropped, so "$HOME/" gives "/home/ann".
TEST(UserDirsFile, DocumentsFolderAsXdgUserDirsWritesIt) {
  struct Case {
    const char* lines;
    std::optional<std::string> documents;
  } cases[] = {
      {"XDG_DOCUMENTS_DIR=\"$HOME/Documents\"\n", "/home/ann/Documents"},
      {"XDG_DOCUMENTS_DIR=\"$HOME/Dokumente\"", "/home/ann/Dokumente"},  // no final line feed
      {"XDG_DOCUMENTS_DIR=\"/srv/docs\"\n", "/srv/docs"},
      {"XDG_DOCUMENTS_DIR=\"$HOME/\"\n", "/home/ann"},  // a disabled folder: the home folder itself
      {"XDG_DOCUMENTS_DIR=\"$HOME\"\n", "/home/ann"},
      {"XDG_DOCUMENTS_DIR=\"$HOME/My\\ \\\"Papers\\\"\"\n", "/home/ann/My \"Papers\""},  // shell escapes
      {"XDG_DOCUMENTS_DIR=\"$HOME/Dokumenty/\"\n", "/home/ann/Dokumenty"},
      {"XDG_DOCUMENTS_DIR=\"$HOME/Документы\"\n", "/home/ann/Документы"},
      {"  XDG_DOCUMENTS_DIR = \"$HOME/Spaced\"\r\n", "/home/ann/Spaced"},
      {"XDG_DOCUMENTS_DIR=\"$HOME/First\"\nXDG_DOCUMENTS_DIR=\"$HOME/Last\"\n", "/home/ann/Last"},
      {"XDG_DOCUMENTS_DIR=\"$HOME/Good\"\nXDG_DOCUMENTS_DIR=relative\n", "/home/ann/Good"},  // bad line skipped
      {"", std::nullopt},
      {"# XDG_DOCUMENTS_DIR=\"$HOME/Commented\"\n", std::nullopt},
      {"XDG_DOCUMENTS_DIR=\"Documents\"\n", std::nullopt},       // relative without $HOME
      {"XDG_DOCUMENTS_DIR=$HOME/Documents\n", std::nullopt},     // unquoted
      {"XDG_DOCUMENTS_DIR=\"$HOME/Open\n", std::nullopt},        // unterminated
      {"XDG_DOCUMENTS_DIR=\"$HOMEWORK/x\"\n", std::nullopt},     // not $HOME
      {"XDG_DOCUMENTS_DIRS=\"$HOME/Other\"\n", std::nullopt},    // another key
      {"XDG_DOCUMENTS_DIR=\"${HOME}/Braced\"\n", std::nullopt},  // not in the file's form
  };
  for (const Case& c : cases) {
    // The header has other keys and comments but no Documents entry, so the result comes from the
    // case's own lines, and the parser has to get past the rest first.
    const std::string text = std::string(kHeader) + c.lines;
    EXPECT_EQ(parseUserDirsEntry(text, "XDG_DOCUMENTS_DIR", "/home/ann"), c.documents) << c.lines;
  }
}

TEST(UserDirsFile, HomeRelativeNeedsAnAbsoluteHome) {
  const std::string text = "XDG_DOCUMENTS_DIR=\"$HOME/Documents\"\n";
  EXPECT_EQ(parseUserDirsEntry(text, "XDG_DOCUMENTS_DIR", "/home/ann/"), "/home/ann/Documents");
  // With "/" as home the join must give "/Documents", not "//Documents".
  EXPECT_EQ(parseUserDirsEntry(text, "XDG_DOCUMENTS_DIR", "/"), "/Documents");
  // Without an absolute home a $HOME value has no meaning, so the entry counts as missing instead
  // of giving "/Documents" or a relative path.
  EXPECT_EQ(parseUserDirsEntry(text, "XDG_DOCUMENTS_DIR", ""), std::nullopt);
  EXPECT_EQ(parseUserDirsEntry(text, "XDG_DOCUMENTS_DIR", "relative/home"), std::nullopt);
  // An absolute value does not use the home folder, so an empty home does no harm.
  EXPECT_EQ(parseUserDirsEntry("XDG_DOCUMENTS_DIR=\"/abs\"\n", "XDG_DOCUMENTS_DIR", ""), "/abs");
}

}  // namespace
