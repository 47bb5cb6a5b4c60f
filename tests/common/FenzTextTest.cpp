// Names from outside on their way to a terminal or a log line.

#include <gtest/gtest.h>

#include <string>

#include "common/FenzText.h"

namespace {

TEST(FenzPrintable, EscapesWhatATerminalActsOnAndKeepsText) {
  struct Case {
    std::string in, out;
  };
  const Case cases[] = {
      {"Warm Pad 2", "Warm Pad 2"},
      {"Caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x8E\xB9", "Caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x8E\xB9"},  // é € 🎹 kept
      // a retitle and a screen clear, as a hostile bank would carry them
      {"\x1B]0;owned\x07\x1B[2J\x1B[HPad", "\\x1B]0;owned\\x07\\x1B[2J\\x1B[HPad"},
      {"line\nforged: entry\r", "line\\x0Aforged: entry\\x0D"},
      {std::string("a\0b", 3), "a\\x00b"},
      {"del\x7F", "del\\x7F"},
      {"c1 \xC2\x9B[31m", "c1 \\xC2\\x9B[31m"},  // U+009B, the one-byte CSI
      {"nbsp\xC2\xA0", "nbsp\xC2\xA0"},          // U+00A0 is the first printable after C1
      {"bad \xFF\xC3", "bad \\xFF\\xC3"},        // a stray byte, a cut sequence
      {"overlong \xC0\xAF \xE0\x80\xAF", "overlong \\xC0\\xAF \\xE0\\x80\\xAF"},
      {"surrogate \xED\xA0\x80", "surrogate \\xED\\xA0\\x80"},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(FenzPrintable(c.in), c.out) << c.out;
}

TEST(FenzPrintable, ItsOutputIsPrintableEveryTime) {
  std::string all;
  for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
  const std::string out = FenzPrintable(all + all);
  for (unsigned char c : out) EXPECT_TRUE(c >= 0x20 && c != 0x7F) << static_cast<int>(c);
  EXPECT_EQ(FenzPrintable(out), out);  // escaping is idempotent on its output
}

}  // namespace
