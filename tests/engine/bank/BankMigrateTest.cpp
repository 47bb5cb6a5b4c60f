/*
 * Loads bank texts of several format versions into a synthesizer-shaped bank and checks what
 * migration makes of their values. Some tests read a fixture file through Loaded, others build the
 * text in place so that the order of entries is visible, and the last calls the migration function
 * once per entry. TestSynth installs that same function in its bank, so file loads and direct
 * calls follow the same rules.
 */
#include <gtest/gtest.h>

#include <string>

#include "BankTestKit.h"

namespace {

using namespace fenz::test;

// Loads one fixture into program 0 of a fresh synthesizer bank.
struct Loaded {
  // The load runs in the constructor body because it writes to both s and report, which must be
  // built by then. Each test asserts n, the returned count, before it looks at values, so it does
  // not judge a program the load never filled.
  explicit Loaded(const char* name) : s(2) { n = s.bank->load(fixture(name).c_str(), 0, &report); }
  AudioProgram& p() { return s.prog(0); }
  TestSynth s;
  AudioBankLoadReport report;
  int n = 0;
};

TEST(BankMigrate, Version10) {
  Loaded f("v1.0.txt");
  ASSERT_EQ(f.n, 1);
  EXPECT_TRUE(f.report.failedPrograms.empty());
  EXPECT_STREQ(f.p().getName(), "Old Lead");
  struct Case {
    const char* key;
    float expected;
  };
  const Case cases[] = {
      {"Osc1Pitch", 0.5f},                              // 0.5 x 0.5 + 0.25
      {"Osc2Pitch", 0.75f},                             // 1 x 0.5 + 0.25
      {"Osc1Wave", 0.15f},                              // 1 x 3 / 20
      {"Osc2Wave", 0.0f},       {"OscMix", 0.75f},      // 1 - 0.25
      {"Lfo1Wave", 0.75f},                              // 1 x 3 x 0.25
      {"VcfEnvelope", 0.6f},                            // 0.4 x 0.25 + 0.5
      {"VcfType", 0.85714287f}, {"SynthVolume", 0.6f},  // from MasterVolume: the file has no SynthVolume
      {"SynthPan", 0.3f},                               // from MasterPan
  };
  for (const Case& c : cases) EXPECT_FLOAT_EQ(value(f.p(), kVoice, c.key), c.expected) << c.key;
  EXPECT_FLOAT_EQ(value(f.p(), kVoice, "Lfo2Wave"), 0.0f);  // not in the file
}

TEST(BankMigrate, Version12) {
  Loaded f("v1.2.txt");
  ASSERT_EQ(f.n, 1);
  struct Case {
    const char* key;
    float expected;
  };
  const Case cases[] = {
      {"Osc1Pitch", 0.3f},  // only 1.0 pitches move
      {"Osc1Wave", 0.15f},  // floor(3.5) / 20
      {"Osc2Wave", 1.0f},   // floor(9.5) >= 9
      {"OscMix", 0.25f},   {"VcfEnvelope", 0.5f}, {"VcfType", 0.85714287f}, {"SynthVolume", 0.5f}, {"SynthPan", 0.25f},
  };
  for (const Case& c : cases) EXPECT_FLOAT_EQ(value(f.p(), kVoice, c.key), c.expected) << c.key;
}

TEST(BankMigrate, Version23MovesTheKeySetUpThreeOctaves) {
  Loaded f("v2.3.txt");
  ASSERT_EQ(f.n, 1);
  EXPECT_TRUE(f.report.failedPrograms.empty());
  const AudioParam& keys = param(f.p(), kArp, "ArpOn");
  // 16 bytes are 128 bits, one for each key tested below. keyOn answers false past the end of the
  // data, so a short set would otherwise look like keys that are merely off.
  ASSERT_EQ(keys.getDataLen(), 16);
  for (int k = 0; k < 128; ++k) EXPECT_EQ(keyOn(keys, k), k == 36 || k == 112) << k;
  EXPECT_FLOAT_EQ(value(f.p(), kArp, "ArpOn"), 1.0f);
  EXPECT_FLOAT_EQ(value(f.p(), kVoice, "Osc1Wave"), 0.35f);  // 2.x values pass unchanged
  EXPECT_FLOAT_EQ(value(f.p(), kVoice, "VcfType"), 0.5f);
  EXPECT_FLOAT_EQ(value(f.p(), kVoice, "SynthVolume"), 0.4f);
  EXPECT_FLOAT_EQ(value(f.p(), kVoice, "SynthPan"), 0.6f);
}

TEST(BankMigrate, CurrentFilesKeepTheirOwnVolumeAndPan) {
  for (const char* name : {"v2.5.txt", "v2.6.txt"}) {
    Loaded f(name);
    ASSERT_EQ(f.n, 1) << name;
    EXPECT_FLOAT_EQ(value(f.p(), kVoice, "SynthVolume"), 0.9f) << name;
    EXPECT_FLOAT_EQ(value(f.p(), kVoice, "SynthPan"), 0.2f) << name;
    EXPECT_FLOAT_EQ(value(f.p(), kMaster, "MasterVolume"), 0.75f) << name;
    EXPECT_FLOAT_EQ(value(f.p(), kVoice, "Osc1Wave"), 0.35f) << name;
    const AudioParam& keys = param(f.p(), kArp, "ArpOn");
    for (int k = 0; k < 128; ++k) EXPECT_EQ(keyOn(keys, k), k == 40 || k == 100) << name << " " << k;
  }
  // 2.5 loads exactly like the same file marked 2.6.
  std::string text = readFile(fixture("v2.5.txt"));
  // Changes the first "2.5" in the text, so the version has to come before any other such digits.
  // If there is none, find returns npos and replace throws.
  text.replace(text.find("2.5"), 3, "2.6");
  TestSynth a(1), b(1);
  ASSERT_EQ(a.bank->load(fixture("v2.5.txt").c_str(), 0), 1);
  ASSERT_EQ(FenzLoadBankText(*b.bank, text, 0), 1);
  // Compares the text each program writes, so a difference in any written entry shows up, not just
  // in the parameters checked above.
  EXPECT_EQ(programBody(a.prog(0)), programBody(b.prog(0)));
}

TEST(BankMigrate, GroupOrderDoesNotMatter) {
  // The master group before the voice group: the program's own SynthVolume still wins.
  const std::string text =
      "FenzSynth\t2.6\nNumPrograms\t1\nNumParamGroups\t2\nParamCount\t1\nParamCount\t1\n"
      "ProgramName\tP\nParamGroupName\tFZMasterParamGroup\nMasterVolume\t0.1\n"
      "ParamGroupName\tFZSynthParamGroup\nSynthVolume\t0.8\n";
  TestSynth s(1);
  ASSERT_EQ(FenzLoadBankText(*s.bank, text, 0), 1);
  EXPECT_FLOAT_EQ(value(s.prog(0), kVoice, "SynthVolume"), 0.8f);
}

TEST(BankMigrate, EachProgramIsJudgedByItsOwnEntries) {
  // Program 0 carries SynthVolume, program 1 does not: only program 1 migrates.
  const std::string text =
      "FenzSynth\t2.2\nNumPrograms\t2\nNumParamGroups\t2\nParamCount\t1\nParamCount\t1\n"
      "ProgramName\tA\nParamGroupName\tFZSynthParamGroup\nSynthVolume\t0.8\n"
      "ParamGroupName\tFZMasterParamGroup\nMasterVolume\t0.1\n"
      "ProgramName\tB\nParamGroupName\tFZSynthParamGroup\nOscMix\t0.8\n"
      "ParamGroupName\tFZMasterParamGroup\nMasterVolume\t0.1\n";
  TestSynth s(2);
  ASSERT_EQ(FenzLoadBankText(*s.bank, text, 0), 2);
  EXPECT_FLOAT_EQ(value(s.prog(0), kVoice, "SynthVolume"), 0.8f);
  EXPECT_FLOAT_EQ(value(s.prog(1), kVoice, "SynthVolume"), 0.1f);
}

TEST(BankMigrate, RulesMatchWholeVersionTexts) {
  struct Case {
    const char* version;
    float oscMix;      // read 0.25
    float osc1Wave;    // read 0.35
    bool keysRebased;  // 12-byte key set with key 0
  };
  // For 1.0 the mix is 1 - 0.25 = 0.75 and the wave 0.35 x 3 / 20 = 0.0525; for 1.1 and 1.2 the
  // wave is floor(0.35 x 10) / 20 = 0.15. "1.0x" gets neither change although it starts with 1.0,
  // yet its key set still moves.
  const Case cases[] = {
      {"1.0", 0.75f, 0.0525f, true}, {"1.1", 0.25f, 0.15f, true},  {"1.2", 0.25f, 0.15f, true},
      {"1.3", 0.25f, 0.35f, true},   {"2.3", 0.25f, 0.35f, true},  {"2.4", 0.25f, 0.35f, false},
      {"1.0x", 0.25f, 0.35f, true},  {"2.6", 0.25f, 0.35f, false},
  };
  for (const Case& c : cases) {
    TestSynth s(1);
    float v = 0.25f;
    void* data = nullptr;
    int len = 0;
    // Answers no to every query, so no result here can depend on an entry marked as read.
    struct NoMarks : AudioReadMarks {
      bool has(int, int) const override { return false; }
    } marks;
    FZMigrateKV(&s.prog(0), &s.prog(0).group(kVoice), c.version, "OscMix", v, data, len, marks);
    EXPECT_FLOAT_EQ(v, c.oscMix) << c.version;
    v = 0.35f;
    FZMigrateKV(&s.prog(0), &s.prog(0).group(kVoice), c.version, "Osc1Wave", v, data, len, marks);
    EXPECT_FLOAT_EQ(v, c.osc1Wave) << c.version;

    len = 12;
    // Allocated with calloc because the test later hands whatever data points to over to
    // std::free, also when the set has grown to 16 bytes.
    data = std::calloc(1, 12);
    static_cast<unsigned char*>(data)[0] = 1;
    FZMigrateKV(&s.prog(0), &s.prog(0).group(kArp), c.version, "ArpOn", v, data, len, marks);
    EXPECT_EQ(len, c.keysRebased ? 16 : 12) << c.version;
    if (c.keysRebased) {
      // Key 36 is bit 36 % 32 = 4 of word 1. That word starts at byte 4, and in little-endian
      // order its low byte comes first, giving 1 << 4 = 0x10.
      EXPECT_EQ(static_cast<unsigned char*>(data)[4], 0x10) << c.version;  // key 36
    }
    std::free(data);
  }
}

}  // namespace
