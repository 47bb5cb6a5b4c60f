/*
 * Checks the tab-separated text form of a bank: what is written, what reads back, and what a
 * damaged file may cost. Most tests fill a TestSynth from a seed, turn its bank into text, cut or
 * splice that text, and load it into a second synth for comparison. The load result and
 * AudioBankLoadReport are checked together, since a damaged program still counts as loaded while
 * its index goes into failedPrograms. Tests that use the disk also check that saving leaves no
 * temporary files, and those that start the log shut it down again.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <clocale>
#include <cmath>
#include <filesystem>
#include <locale>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "BankTestKit.h"
#include "common/FenzLog.h"
#include "common/PatchCodec.h"
#include "support/TempDir.h"

namespace {

using namespace fenz::test;

// getline adds no empty string after a final line feed, so the size equals the number of lines
// written.
std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string l; std::getline(in, l);) out.push_back(l);
  return out;
}

// Distinct values, names and key sets in every program.
void fillBank(TestSynth& s, unsigned seed) {
  // The same seed gives the same bank, which lets a test build a second, identical one as a
  // reference.
  std::mt19937 rng(seed);
  std::uniform_real_distribution<float> unit(0.0f, 1.0f);
  for (int i = 0; i < s.bank->getNumPrograms(); ++i) {
    AudioProgram& p = s.prog(i);
    p.setName(("Prog " + std::to_string(i) + " \xC3\xA9t\xC3\xA9").c_str());
    for (int g = 0; g < p.getNumParamGroups(); ++g)
      for (int k = 0; k < p.group(g).getNumParams(); ++k) p.group(g).param(k).set(unit(rng));
    AudioParam& keys = param(p, kArp, "ArpOn");
    // The two keys add up to 127, an odd number, so they are never the same key. Program 2 gets
    // keys 2 and 125.
    setKey(keys, i % 128);
    setKey(keys, 127 - i % 128);
  }
}

void expectSameBank(AudioBank& a, AudioBank& b) {
  ASSERT_EQ(a.getNumPrograms(), b.getNumPrograms());
  for (int i = 0; i < a.getNumPrograms(); ++i) {
    const AudioProgram& pa = a.program(i);
    const AudioProgram& pb = b.program(i);
    EXPECT_STREQ(pa.getName(), pb.getName()) << i;
    for (int g = 0; g < pa.getNumParamGroups(); ++g)
      for (int k = 0; k < pa.group(g).getNumParams(); ++k) {
        const AudioParam& x = pa.group(g).param(k);
        const AudioParam& y = pb.group(g).param(k);
        // The text keeps six significant digits, so a value between 0 and 1 can come back off by
        // up to 0.0000005.
        EXPECT_NEAR(x.value, y.value, 1e-6f) << i << " " << x.name;
        // Must stop here on a mismatch, because the memcmp below reads that many bytes from both
        // sides.
        ASSERT_EQ(x.getDataLen(), y.getDataLen());
        if (x.getDataLen() > 0) {
          EXPECT_EQ(std::memcmp(x.getData(), y.getData(), static_cast<size_t>(x.getDataLen())), 0) << i;
        }
      }
  }
}

TEST(BankFile, WritesTheHeaderAndEachEntry) {
  TestSynth s(224);
  const auto text = lines(FenzBankText(*s.bank));
  // The three ParamCount lines, 12, 3 and 2, give the 17 entries per program used in the line
  // total below.
  const std::vector<std::string> header = {"FenzSynth\t2.6", "NumPrograms\t224", "NumParamGroups\t3",
                                           "ParamCount\t12", "ParamCount\t3",    "ParamCount\t2"};
  ASSERT_GT(text.size(), 8u);
  EXPECT_EQ(std::vector<std::string>(text.begin(), text.begin() + 6), header);
  EXPECT_EQ(text[6], "ProgramName\tdefault");
  EXPECT_EQ(text[7], "ParamGroupName\tFZSynthParamGroup");
  // Every program: a name, three group names, 17 entries of which the key set takes three lines.
  EXPECT_EQ(text.size(), 6u + 224u * (1 + 3 + 17 + 2));

  const auto prog = lines(FenzProgramText(*s.bank, s.prog(0)));
  EXPECT_EQ(std::vector<std::string>(prog.begin(), prog.begin() + 6), header);  // the bank's size, one program
  const auto arp = std::find(prog.begin(), prog.end(), "ParamGroupName\tFZArpeggioParamGroup");
  ASSERT_LT(arp + 3, prog.end());
  // A key set entry takes three lines: the length of the encoded text after "#data#", the encoded
  // text itself, and the plain value. The prefix "ArpOn\t#data#" is 12 characters and "ArpOn\t" is
  // 6, hence the two offsets.
  EXPECT_EQ(arp[1].substr(0, 12), "ArpOn\t#data#");
  EXPECT_EQ(arp[1].substr(12), std::to_string(arp[2].size() - 6));
  EXPECT_EQ(arp[3], "ArpOn\t0");
  const auto blob = uncompressBytesFromBase64(arp[2].substr(6));
  ASSERT_TRUE(blob);
  EXPECT_EQ(*blob, std::string(16, '\0'));
}

TEST(BankFile, WritesFloatsInTheStreamsDefaultForm) {
  struct Case {
    float v;
    const char* text;
  };
  // These are the default stream rules: six significant digits, no trailing zeros, and an exponent
  // for very small values. 2/7 is 0.2857142..., so it is written as 0.285714.
  const Case cases[] = {{0.5f, "0.5"},
                        {1.0f, "1"},
                        {0.0f, "0"},
                        {2.0f / 7.0f, "0.285714"},
                        {0.00001f, "1e-05"},
                        {0.1f, "0.1"},
                        {0.123456789f, "0.123457"}};
  for (const Case& c : cases) {
    TestSynth s(1);
    param(s.prog(0), kVoice, "OscMix").value = c.v;
    const auto text = lines(FenzProgramText(*s.bank, s.prog(0)));
    EXPECT_NE(std::find(text.begin(), text.end(), std::string("OscMix\t") + c.text), text.end()) << c.text;
  }
}

TEST(BankFile, SavedBankReadsBackEqual) {
  TempDir dir;
  TestSynth a(40), b(40);
  fillBank(a, 7);
  ASSERT_TRUE(a.bank->save(dir.file("DefaultBank0").c_str()));
  AudioBankLoadReport report;
  EXPECT_EQ(b.bank->load(dir.file("DefaultBank0").c_str(), 0, &report), 40);
  EXPECT_TRUE(report.headerRead);
  EXPECT_TRUE(report.failedPrograms.empty());
  EXPECT_FALSE(report.endedEarly);
  expectSameBank(*a.bank, *b.bank);
  // Comparing the texts also catches a difference in form that the tolerance in expectSameBank
  // would let pass.
  EXPECT_EQ(FenzBankText(*a.bank), FenzBankText(*b.bank));
  // Nothing but the bank is left in the folder.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
}

TEST(BankFile, ProgramTextReadsBackEqual) {
  TestSynth a(4), b(4);
  fillBank(a, 11);
  const std::string text = FenzProgramText(*a.bank, a.prog(2));
  // The text holds one program, although its header gives the bank's size of 4, and it may be read
  // into any slot: program 2 lands in slot 0 here.
  ASSERT_EQ(FenzReadProgramText(text, b.prog(0), b.bank->migrate), 0);
  EXPECT_EQ(FenzProgramText(*b.bank, b.prog(0)), text);
  EXPECT_TRUE(keyOn(param(b.prog(0), kArp, "ArpOn"), 2));
  EXPECT_TRUE(keyOn(param(b.prog(0), kArp, "ArpOn"), 125));
  // A count that is not a number makes the header unreadable, which is reported as -1 and not as
  // an exception.
  EXPECT_EQ(FenzReadProgramText("FenzSynth\t2.6\nNumPrograms\tmany\n", b.prog(1), nullptr), -1);
}

// A numeric facet that writes and reads a decimal comma, as many users' locales do.
struct CommaDecimal : std::numpunct<char> {
  char do_decimal_point() const override { return ','; }
  char do_thousands_sep() const override { return '.'; }
  // The character with value 3 asks for groups of three digits, so 1234 would be written as 1.234.
  std::string do_grouping() const override { return "\3"; }
};

TEST(BankFile, ReadsAndWritesTheCLocaleWhateverTheUsers) {
  // The new locale owns the facet and deletes it. A locale combined this way has no name, so
  // making it global leaves the C locale as it was; that one is changed separately below.
  const std::locale before = std::locale::global(std::locale(std::locale::classic(), new CommaDecimal));
  // Copied into a string because later setlocale calls may overwrite the returned buffer.
  std::string savedC = std::setlocale(LC_ALL, nullptr);
  bool cCommaLocale = false;
  for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "nl_NL.UTF-8"})
    if (std::setlocale(LC_ALL, name)) {
      cCommaLocale = true;
      break;
    }
  TestSynth a(2), b(2);
  fillBank(a, 3);
  param(a.prog(0), kVoice, "OscMix").value = 0.5f;
  const std::string text = FenzBankText(*a.bank);
  const int n = FenzLoadBankText(*b.bank, text, 0);
  // Both locales are put back before the first check, so a failure below cannot leave a decimal
  // comma for later tests.
  std::setlocale(LC_ALL, savedC.c_str());
  std::locale::global(before);

  EXPECT_NE(text.find("OscMix\t0.5\n"), std::string::npos);
  // Neither the names nor the encoded key sets can contain a comma, so one found here would have
  // to come from a number.
  EXPECT_EQ(text.find(','), std::string::npos);
  EXPECT_EQ(n, 2);
  expectSameBank(*a.bank, *b.bank);
  if (!cCommaLocale) std::fprintf(stderr, "note: no comma C locale installed; the C++ locale was changed only\n");
}

TEST(BankFile, ReadKVLimitsAndTheLastLine) {
  char key[kBankKVCapacity], value[kBankKVCapacity];
  const std::string k126(126, 'k'), k127(127, 'k');
  struct Case {
    std::string text;
    const char* expected;
    int result;
  };
  // Key and value may each be up to 126 bytes long. A null expected key accepts any key, otherwise
  // the key must match exactly.
  const Case cases[] = {
      {k126 + "\tv\n", nullptr, 0},
      {k127 + "\tv\n", nullptr, -1},
      {"k\t" + k126 + "\n", nullptr, 0},
      {"k\t" + k127 + "\n", nullptr, -1},
      {"ProgramName\tLast", "ProgramName", 0},  // no LF at the end
      {"ProgramNam\tx\n", "ProgramName", -1},
  };
  for (const Case& c : cases) {
    std::istringstream in(c.text);
    EXPECT_EQ(AudioBank::readKV(in, key, value, c.expected), c.result) << c.text.substr(0, 20);
  }
  std::istringstream in("ProgramName\tLast");
  ASSERT_EQ(AudioBank::readKV(in, key, value, "ProgramName"), 0);
  EXPECT_STREQ(value, "Last");
  // After a line that is too long, the next read starts on the next line.
  std::istringstream two(k127 + "\tv\nNext\tline\n");
  EXPECT_EQ(AudioBank::readKV(two, key, value, nullptr), -1);
  // Passes only if the failed read also consumed the rest of the long line.
  EXPECT_EQ(AudioBank::readKV(two, key, value, "Next"), 0);
  EXPECT_STREQ(value, "line");
}

TEST(BankFile, RefusesHeadersWithCountsOutOfBounds) {
  // The limits lie between values used in this test and the next: 5000 programs are refused, 4096
  // are accepted. 99999999999 does not fit a 32-bit int, so it must be refused and not wrapped.
  const char* const headers[] = {
      "FenzSynth\t2.6\nNumPrograms\t-1\nNumParamGroups\t3\n",
      "FenzSynth\t2.6\nNumPrograms\t99999999999\nNumParamGroups\t3\n",
      "FenzSynth\t2.6\nNumPrograms\t5000\nNumParamGroups\t3\n",
      "FenzSynth\t2.6\nNumPrograms\t2\nNumParamGroups\t-3\n",
      "FenzSynth\t2.6\nNumPrograms\t2\nNumParamGroups\t2000000000\n",
      "FenzSynth\t2.6\nNumPrograms\t2\nNumParamGroups\t1\nParamCount\t-5\n",
      "FenzSynth\t2.6\nNumPrograms\t2\nNumParamGroups\t1\nParamCount\t100000000\n",
      "FenzSynth\t2.6\nNumPrograms\ttwo\nNumParamGroups\t1\nParamCount\t1\n",
      "FenzSynth\t2.6\nNumPrograms\t2\nNumParamGroups\t2\nParamCount\t1\n",  // a count missing
      "FenzSynth\t2.6\nNumParamGroups\t1\nNumPrograms\t2\nParamCount\t1\n",  // out of order
      "FenzSynt\t2.6\nNumPrograms\t2\nNumParamGroups\t1\nParamCount\t1\n",
      "",
  };
  for (const char* h : headers) {
    TestSynth s(4);
    const std::string before = FenzBankText(*s.bank);
    AudioBankLoadReport report;
    // The added program line shows that nothing after a bad header is applied. Where a ParamCount
    // is missing, this line stands in its place and must not be taken for a count.
    EXPECT_EQ(FenzLoadBankText(*s.bank, std::string(h) + "ProgramName\tX\n", 0, &report), 0) << h;
    EXPECT_FALSE(report.headerRead) << h;
    EXPECT_EQ(FenzBankText(*s.bank), before) << h;
  }
}

TEST(BankFile, EndOfFileInsideAProgramFailsIt) {
  TestSynth a(4), b(4);
  fillBank(a, 5);
  const std::string text = FenzBankText(*a.bank);
  // Cut the file in the middle of program 2.
  const size_t p2 = text.find("ProgramName\tProg 2");
  // The text now ends after program 2's name and group name, just before its first OscMix line.
  const size_t cut = text.find("OscMix", p2);
  AudioBankLoadReport report;
  // Only programs 0 and 1 are complete, so the result is 2 even though program 2 has already taken
  // its new name.
  EXPECT_EQ(FenzLoadBankText(*b.bank, text.substr(0, cut), 0, &report), 2);
  EXPECT_TRUE(report.endedEarly);
  EXPECT_STREQ(b.prog(1).getName(), a.prog(1).getName());
  EXPECT_STREQ(b.prog(2).getName(), a.prog(2).getName());  // what was read before the end stays
  EXPECT_STREQ(b.prog(3).getName(), "default");

  // A header that promises the most programs, groups and entries, and a file that holds none.
  std::string header = "FenzSynth\t2.6\nNumPrograms\t4096\nNumParamGroups\t64\n";
  // These are the largest counts the header may give; the loader has to cope with them when no
  // program follows.
  for (int i = 0; i < 64; ++i) header += "ParamCount\t4096\n";
  TestSynth big(224);
  EXPECT_EQ(FenzLoadBankText(*big.bank, header, 0), 0);
  // A name alone does not make a program, so the result stays 0, yet the name itself is kept.
  EXPECT_EQ(FenzLoadBankText(*big.bank, header + "ProgramName\tOnly\n", 0), 0);
  EXPECT_STREQ(big.prog(0).getName(), "Only");
}

TEST(BankFile, DamagedProgramKeepsLaterProgramsInTheirSlots) {
  TempDir dir;
  ASSERT_TRUE(FenzLogStart(dir.path().c_str(), false));
  TestSynth s(8);
  AudioBankLoadReport report;
  // The result counts program 3 although it is damaged: six programs were found and took up six
  // slots.
  ASSERT_EQ(s.bank->load(fixture("damaged.txt").c_str(), 0, &report), 6);
  // The log is fetched and shut down before the assertions on it, because a failed ASSERT would
  // leave the test with the log still running.
  const auto log = FenzGetLogFromFile(200);
  FenzLogShutdown();
  ASSERT_TRUE(log);
  EXPECT_NE(log->find("damaged.txt: program 3 is damaged; went on with the next program"), std::string::npos) << *log;
  EXPECT_EQ(report.failedPrograms, std::vector<int>{3});
  EXPECT_FALSE(report.endedEarly);
  for (int i = 0; i < 6; ++i) {
    const AudioProgram& p = s.prog(i);
    EXPECT_EQ(std::string(p.getName()), "Prog " + std::to_string(i));
    // Checked for program 3 as well, since its Osc1Pitch comes before the bad line; the values
    // after it are checked only for the others.
    EXPECT_NEAR(value(p, kVoice, "Osc1Pitch"), 0.1f * i + 0.05f, 1e-6f) << i;
    if (i == 3) continue;
    EXPECT_NEAR(value(p, kVoice, "OscMix"), 0.1f * i, 1e-6f) << i;
    EXPECT_NEAR(value(p, kVoice, "SynthVolume"), 0.1f * i + 0.02f, 1e-6f) << i;
    EXPECT_NEAR(value(p, kArp, "ArpTempo"), 0.1f * i + 0.04f, 1e-6f) << i;
    EXPECT_TRUE(keyOn(param(s.prog(i), kArp, "ArpOn"), 60 + i)) << i;
  }
  // Program 3 keeps what it read before the bad line; the rest of it is as it was.
  EXPECT_FLOAT_EQ(value(s.prog(3), kVoice, "OscMix"), 0.5f);
  // The file fills slots 0 to 5, so this slot must still have its initial name.
  EXPECT_STREQ(s.prog(6).getName(), "default");
}

TEST(BankFile, EachKindOfDamageCostsOnlyItsOwnProgram) {
  TestSynth a(6);
  fillBank(a, 9);
  const std::string good = FenzBankText(*a.bank);
  const size_t p3 = good.find("ProgramName\tProg 3");
  const size_t line = good.find("OscMix", p3);  // a line inside program 3
  // One past the line feed, so that substr(lineEnd) starts on the line after OscMix.
  const size_t lineEnd = good.find('\n', line) + 1;
  const size_t arpData = good.find("ArpOn\t#data#", p3);  // its key set
  const size_t arpText = good.find('\n', arpData) + 1;
  const size_t p4 = good.find("ProgramName\tProg 4");
  // rfind searches backwards from program 4, so it finds the last ArpTempo before it, which
  // belongs to program 3.
  const size_t lastLine = good.rfind("ArpTempo", p4);  // program 3's last line
  struct Case {
    const char* what;
    std::string text;
  };
  // Each text is the good one with a single splice inside program 3. If the last line is missing,
  // program 4's name stands where an entry is due, so the reader has to resume on that very line
  // or lose program 4. An extra line has an unknown key, which alone does no harm; the damage is
  // that the group then holds one line more than its ParamCount.
  const Case cases[] = {
      {"a line without its tab", good.substr(0, line) + "garbage\n" + good.substr(lineEnd)},
      {"a missing line", good.substr(0, line) + good.substr(lineEnd)},
      {"a missing last line", good.substr(0, lastLine) + good.substr(p4)},
      {"an extra line", good.substr(0, line) + "Extra\t0.5\n" + good.substr(line)},
      {"a blank line", good.substr(0, line) + "\n" + good.substr(lineEnd)},
      {"a value that is too long",
       good.substr(0, line) + "OscMix\t" + std::string(200, '5') + "\n" + good.substr(lineEnd)},
      {"a key that is too long", good.substr(0, line) + std::string(300, 'K') + "\t1\n" + good.substr(lineEnd)},
      {"a blob longer than declared", good.substr(0, arpData) + "ArpOn\t#data#3\n" + good.substr(arpText)},
      {"a blob of the wrong length",  // 12 bytes where the key set holds 16
       good.substr(0, arpData) + "ArpOn\t#data#20\nArpOn\teJxjZIACAQYGAABIABIA\n" +
           good.substr(good.find('\n', arpText) + 1)},
  };
  for (const Case& c : cases) {
    TestSynth b(6);
    AudioBankLoadReport report;
    // Still 6, because a damaged program keeps its slot and the ones after it do not move up.
    EXPECT_EQ(FenzLoadBankText(*b.bank, c.text, 0, &report), 6) << c.what;
    EXPECT_EQ(report.failedPrograms, std::vector<int>{3}) << c.what;
    for (int i : {0, 1, 2, 4, 5}) {
      EXPECT_STREQ(b.prog(i).getName(), a.prog(i).getName()) << c.what;
      EXPECT_EQ(programBody(b.prog(i)), programBody(a.prog(i))) << c.what << " " << i;
    }
    // The name comes before the damage in each case, so it has already been read.
    EXPECT_STREQ(b.prog(3).getName(), a.prog(3).getName()) << c.what;
  }
}

TEST(BankFile, ValuesAreClampedAndBadOnesDropped) {
  struct Case {
    const char* text;
    float expected;  // OscMix after the read; it holds 0.3 before
  };
  // Numbers out of range, infinities included, are clamped to 0 or 1. Text that is not wholly a
  // number leaves the old value, but a leading space or a trailing carriage return is accepted.
  const Case cases[] = {
      {"0.25", 0.25f},     {" 0.25", 0.25f}, {"0.25\r", 0.25f}, {"2.0", 1.0f},  {"-0.5", 0.0f},
      {"1e-05", 0.00001f}, {"inf", 1.0f},    {"-inf", 0.0f},    {"1e99", 1.0f}, {"nan", 0.5f},  // NaN: the default
      {"abc", 0.3f},       {"0,5", 0.3f},    {"", 0.3f},        {"0.5x", 0.3f},                 // dropped
  };
  for (const Case& c : cases) {
    TestSynth s(1);
    // Differs from the default of 0.5, so a dropped value and a reset one can be told apart.
    param(s.prog(0), kVoice, "OscMix").value = 0.3f;
    // The file declares one group with two entries, fewer than the program has; the counts
    // describe the file and need not match the synth.
    const std::string text = std::string("FenzSynth\t2.6\nNumPrograms\t1\nNumParamGroups\t1\nParamCount\t2\n") +
                             "ProgramName\tP\nParamGroupName\tFZSynthParamGroup\nOscMix\t" + c.text +
                             "\nUnisono\t0.4\n";
    EXPECT_EQ(FenzLoadBankText(*s.bank, text, 0), 1) << c.text;
    EXPECT_FLOAT_EQ(value(s.prog(0), kVoice, "OscMix"), c.expected) << c.text;
    EXPECT_FLOAT_EQ(value(s.prog(0), kVoice, "Unisono"), 0.4f) << c.text;  // the next entry still reads
  }
}

TEST(BankFile, UnknownGroupsAndParametersAreSkipped) {
  TestSynth s(1);
  // The unknown group also holds an OscMix, 0.9, which must not reach the voice group; the 0.2
  // from the known group has to win. The newer version number 2.7 does not stop the load.
  const std::string text =
      "FenzSynth\t2.7\nNumPrograms\t1\nNumParamGroups\t2\nParamCount\t2\nParamCount\t2\n"
      "ProgramName\tNewer\nParamGroupName\tFZFutureGroup\nOscMix\t0.9\nFuture\t0.1\n"
      "ParamGroupName\tFZSynthParamGroup\nFuture\t0.1\nOscMix\t0.2\n";
  EXPECT_EQ(FenzLoadBankText(*s.bank, text, 0), 1);
  EXPECT_FLOAT_EQ(value(s.prog(0), kVoice, "OscMix"), 0.2f);
  EXPECT_STREQ(s.prog(0).getName(), "Newer");
}

TEST(BankFile, BlobThatDoesNotDecodeLeavesTheKeySetButAppliesTheValue) {
  TestSynth s(1);
  setKey(param(s.prog(0), kArp, "ArpOn"), 50);
  // The blob is 8 characters, as declared, so the lines stay in step and only the decoding fails.
  // That drops the blob but not the program, unlike a blob whose length does not match its
  // declaration.
  const std::string text =
      "FenzSynth\t2.6\nNumPrograms\t1\nNumParamGroups\t1\nParamCount\t1\n"
      "ProgramName\tP\nParamGroupName\tFZArpeggioParamGroup\nArpOn\t#data#8\nArpOn\tAAAAAAAA\nArpOn\t1\n";
  AudioBankLoadReport report;
  EXPECT_EQ(FenzLoadBankText(*s.bank, text, 0, &report), 1);
  EXPECT_TRUE(report.failedPrograms.empty());
  EXPECT_TRUE(keyOn(param(s.prog(0), kArp, "ArpOn"), 50));
  EXPECT_FLOAT_EQ(value(s.prog(0), kArp, "ArpOn"), 1.0f);
}

TEST(BankFile, NamesStayUtf8AndOnOneLine) {
  TestSynth a(3), b(3);
  std::string longName;
  while (longName.size() < 119) longName += "a";
  // 119 + 3 makes 122 bytes. Cutting at 120 would keep one byte of the character, so the whole
  // character has to go and 119 bytes remain.
  longName += "\xE2\x82\xAC";  // a three-byte character across the 120th byte
  a.prog(0).setName(longName.c_str());
  a.prog(1).setName("Two\nlines\r");
  a.prog(2).setName("Caf\xC3\xA9 \xE6\x97\xA5\xE6\x9C\xAC");
  const std::string text = FenzBankText(*a.bank);
  // The line feed and the carriage return each become a space, since a raw line feed would split
  // the entry in two.
  EXPECT_NE(text.find("ProgramName\tTwo lines \n"), std::string::npos);
  EXPECT_EQ(FenzLoadBankText(*b.bank, text, 0), 3);
  EXPECT_EQ(std::string(b.prog(0).getName()), longName.substr(0, 119));
  EXPECT_STREQ(b.prog(2).getName(), "Caf\xC3\xA9 \xE6\x97\xA5\xE6\x9C\xAC");
  const std::string ascii(130, 'n');
  a.prog(0).setName(ascii.c_str());
  EXPECT_EQ(FenzLoadBankText(*b.bank, FenzBankText(*a.bank), 0), 3);
  // With one-byte characters the full 120 bytes are used.
  EXPECT_EQ(std::string(b.prog(0).getName()), std::string(120, 'n'));
}

TEST(BankFile, FirstProgramLeavesTheLowerProgramsAlone) {
  TestSynth file(32), bank(224), reference(224);
  fillBank(file, 21);
  fillBank(bank, 22);
  // Filled with the same seed as bank, so it shows what bank held before the load.
  fillBank(reference, 22);
  // The file's 32 programs keep their own numbers: with a first program of 10, slots 10 to 31 are
  // replaced and 0 to 9 are passed over. The result still counts all 32.
  EXPECT_EQ(FenzLoadBankText(*bank.bank, FenzBankText(*file.bank), 10), 32);
  for (int i = 0; i < 224; ++i) {
    TestSynth& from = (i >= 10 && i < 32) ? file : reference;
    EXPECT_EQ(programBody(bank.prog(i)), programBody(from.prog(i))) << i;
  }
}

TEST(BankFile, SaveReplacesTheFileWhole) {
  TempDir dir;
  const std::string path = dir.file("DefaultBank0");
  TestSynth a(3), b(3);
  fillBank(a, 1);
  fillBank(b, 2);
  ASSERT_TRUE(a.bank->save(path.c_str()));
  // Set between the two saves, so the second one has to carry the mode over to the file it puts in
  // place.
  ASSERT_EQ(chmod(path.c_str(), 0640), 0);
  ASSERT_TRUE(b.bank->save(path.c_str()));
  EXPECT_EQ(readFile(path), FenzBankText(*b.bank));
  struct stat st {};
  ASSERT_EQ(stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);  // the old file's permissions are kept
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
}

TEST(BankFile, FailedSaveIsReportedAndLosesNothing) {
  TempDir dir;
  // The log gets its own subfolder, which makes it one of the two entries counted below; the other
  // is Bank.
  ASSERT_TRUE(FenzLogStart(dir.file("log").c_str(), false));
  TestSynth a(2);
  // The target is a folder with a file in it: the temporary file is written, the rename fails.
  const std::string folder = dir.file("Bank");
  std::filesystem::create_directories(folder);
  std::ofstream(folder + "/keep") << "kept";
  std::string error;
  // A file cannot be renamed onto a folder, so this fails only in the last step, after the
  // temporary file exists and has to be removed again.
  EXPECT_FALSE(a.bank->save(folder.c_str(), &error));
  EXPECT_FALSE(error.empty());
  EXPECT_EQ(readFile(folder + "/keep"), "kept");
  // A folder that does not exist.
  EXPECT_FALSE(a.bank->save(dir.file("missing/DefaultBank0").c_str(), &error));
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 2);  // no temporary files left

  const auto log = FenzGetLogFromFile(200);
  FenzLogShutdown();
  ASSERT_TRUE(log);
  // The message must name the full target path, followed by a colon and the reason.
  EXPECT_NE(log->find("Error saving bank " + folder + ": "), std::string::npos) << *log;
  EXPECT_NE(log->find("Error saving bank " + dir.file("missing/DefaultBank0") + ": "), std::string::npos) << *log;
}

TEST(BankFile, MissingFileLoadsNothing) {
  TestSynth s(2);
  // A file that cannot be opened gives the result 0, the same as a refused header, and leaves the
  // programs as they were.
  EXPECT_EQ(s.bank->load("/nonexistent/DefaultBank0", 0), 0);
  EXPECT_STREQ(s.prog(0).getName(), "default");
}

}  // namespace
