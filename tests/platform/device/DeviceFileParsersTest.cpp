/*
 * Tables of input text and expected result for the parsers that read clock speeds and the system's
 * name out of Linux system files. The parsers take the text itself, so the cases need no real
 * files. Text that gives no usable value yields nullopt, never a zero clock.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "platform/device/DeviceFileParsers.h"

namespace {

// Apart from a trailing newline the whole text must be one number, so a unit after it is refused.
// Dividing by 1000 rounds down: 2400999 kHz gives 2400 MHz.
TEST(DeviceFileParsers, CpufreqMaximumInKHz) {
  struct Case {
    const char* text;
    std::optional<uint64_t> mhz;
  } cases[] = {
      {"3500000\n", 3500},
      {"2400999", 2400},  // the remainder is dropped
      {"600000\n", 600},
      {"5900000000\n", 5900000},  // beyond 32 bits of kHz
      {"999\n", std::nullopt},    // below 1 MHz: no real reading
      {"0\n", std::nullopt},
      {"", std::nullopt},
      {"-1\n", std::nullopt},
      {"fast\n", std::nullopt},
      {"3500000 kHz\n", std::nullopt},
      {"99999999999999999999999\n", std::nullopt},  // overflows 64 bits
  };
  for (const Case& c : cases) EXPECT_EQ(fenz::parseCpufreqMaxMHz(c.text), c.mhz) << '"' << c.text << '"';
}

TEST(DeviceFileParsers, CpuinfoFirstMHzLine) {
  // The two processors report different clocks, so the result shows which line was taken: the
  // first, 2994.372, cut to 2994.
  constexpr char kIntel[] =
      "processor\t: 0\nvendor_id\t: GenuineIntel\nmodel name\t: Intel(R) Core(TM) i5\n"
      "cpu MHz\t\t: 2994.372\ncache size\t: 6144 KB\n\n"
      "processor\t: 1\ncpu MHz\t\t: 800.000\n";
  constexpr char kArm[] = "processor\t: 0\nBogoMIPS\t: 108.00\nFeatures\t: fp asimd\nCPU implementer\t: 0x41\n";
  // The key must be exactly "cpu MHz" up to the colon, which is why "cpu MHz dynamic" finds
  // nothing.
  struct Case {
    const char* text;
    std::optional<uint64_t> mhz;
  } cases[] = {
      {kIntel, 2994},
      {kArm, std::nullopt},  // ARM kernels give no clock here
      {"cpu MHz : 599.999", 599},
      {"cpu MHz\t\t: \n", std::nullopt},
      {"cpu MHz\t\t: 0.000\n", std::nullopt},
      {"cpu MHz\t\t: nan\n", std::nullopt},
      {"cpu MHz\t\t: 2,994\n", std::nullopt},  // never a locale's decimal comma
      {"cpu MHz\t\t: -5\n", std::nullopt},
      {"cpu MHz dynamic : 1200\n", std::nullopt},
      {"", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(fenz::parseCpuinfoMHz(c.text), c.mhz) << '"' << c.text << '"';
}

// Values may be double-quoted, single-quoted or bare, and the last assignment wins. Inside double
// quotes a backslash is dropped before a quote, a dollar sign or another backslash, but stays
// before other characters such as n. An empty quoted value is a found, empty string, which differs
// from nullopt.
TEST(DeviceFileParsers, OsReleaseValues) {
  struct Case {
    const char* text;
    std::optional<std::string> pretty;
  } cases[] = {
      {"NAME=\"Debian GNU/Linux\"\nPRETTY_NAME=\"Debian GNU/Linux 12 (bookworm)\"\nID=debian\n",
       "Debian GNU/Linux 12 (bookworm)"},
      {"PRETTY_NAME='Fedora Linux 39 (Workstation Edition)'\n", "Fedora Linux 39 (Workstation Edition)"},
      {"PRETTY_NAME=Arch\n", "Arch"},
      {"PRETTY_NAME=\"Say \\\"hi\\\" \\$HOME \\\\ \\n\"\n", "Say \"hi\" $HOME \\ \\n"},
      {"# PRETTY_NAME=\"commented\"\n", std::nullopt},
      {"PRETTY_NAME=\"first\"\nPRETTY_NAME=\"last\"\n", "last"},
      {"PRETTY_NAME=\"unterminated\n", std::nullopt},
      {"XPRETTY_NAME=\"other\"\n", std::nullopt},
      {"PRETTY_NAME=\"\"\n", ""},
      {"", std::nullopt},
  };
  for (const Case& c : cases)
    EXPECT_EQ(fenz::parseOsReleaseValue(c.text, "PRETTY_NAME"), c.pretty) << '"' << c.text << '"';
}

}  // namespace
