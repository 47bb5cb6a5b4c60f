/*
 * Turns bank texts into programs and checks the values, names and titles that result. The fixture
 * holds a bank of six programs seen as three banks of two, so program p of bank b sits at index 2b
 * + p. Values are read back in their stored 0..1 form by group: 0 for the voice, 1 for the master
 * effects, 2 for the arpeggiator. One test follows a good build through defaults, bases, step
 * texts and copies; the other feeds in faulty texts and expects an exact message and an untouched
 * bank.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/perform/ArpParams.h"
#include "engine/synth/instrument/FZBankSource.h"
#include "engine/synth/instrument/FZInstrument.h"
#include "engine/synth/master/FZMasterParams.h"
#include "engine/synth/voice/FZSynthParams.h"
#include "engine/synth/waves/WaveStore.h"

using namespace fzsynth;

namespace {

// An instrument-shaped bank of 3 banks x 2 programs for the builder to fill.
struct Fixture {
  Fixture()
      : synth(1, 44100.0f, 2, 256, 64, &clock, &waves, AudioArpeggiatorInitParams), bank(6, *synth.getProgram()) {}
  // The instrument's own program supplies the starting values, which a setting keeps when the text
  // does not mention it.
  FZBankBuildResult build(const std::vector<FZBankSource>& sources) {
    return FZBuildBankFromSources(bank, *synth.getProgram(), 3, 2, sources);
  }
  float v(int program, int group, int param) const { return bank.program(program).group(group).param(param).value; }
  const AudioProgram& initial() { return *synth.getProgram(); }

  // The order of these members matters, as they are constructed from top to bottom: the instrument
  // takes the addresses of waves and clock, and the bank takes its shape from the instrument's
  // program.
  WaveStore waves;
  AudioTime clock;
  FZInstrument synth;
  AudioBank bank;
};

// Values come as stored numbers (0.25, 1e-1) or as the display text of a step (sqr, -12 ht). Bank
// 1 is left out on purpose and comes from kCopy, because all three banks must be declared.
const char* kGood = R"(# two sounds and their variations
bank 0 First
defaults
  DelayMix 0
program Bass   # a comment after a name is no part of it
  Osc1Wave sqr
  VcfType LP2
  Osc2Pitch -12 ht
  VcfCutOff 0.25
program Lead
  ArpAlgo UpDo
  ArpBpm 121/m
  ArpBeat 1/16
  ArpRepeat 2
  DelaySync on
  DelayLeftSync 1
  ChorusDepth 1e-1

bank 2 Third
program Bass Up : Bass
  Osc2Pitch 12 ht
program Plain
)";

const char* kCopy = "bank 1 Second\ncopy 2\n";

}  // namespace

TEST(BankSource, BuildsProgramsFromDefaultsBasesStepTextsAndCopies) {
  Fixture f;
  const FZBankBuildResult r = f.build({{"a.txt", kGood}, {"b.txt", kCopy}});
  ASSERT_TRUE(r.ok) << r.error;
  // Titles are ordered by bank number, although bank 1 is declared last.
  EXPECT_EQ(r.titles, (std::vector<std::string>{"First", "Second", "Third"}));

  EXPECT_STREQ(f.bank.program(0).getName(), "Bass");
  // A step text is stored as its index divided by the last index: sqr is step 1 of 0..19.
  EXPECT_FLOAT_EQ(f.v(0, 0, kOsc1Wave), 1.0f / 19.0f);
  EXPECT_FLOAT_EQ(f.v(0, 0, kVcfType), 1.0f / 7.0f);
  // The 49 steps run from -24 to 24 semitones, so -12 is step 12 and is stored as 12 / 48 = 0.25.
  EXPECT_FLOAT_EQ(f.v(0, 0, kOsc2Pitch), 12.0f / 48.0f);
  EXPECT_FLOAT_EQ(f.v(0, 0, kVcfCutOff), 0.25f);
  EXPECT_EQ(f.v(0, 1, fzmaster::kDelayMix), 0.0f);                                       // the bank's defaults
  EXPECT_EQ(f.v(0, 0, kVcfResonance), f.initial().group(0).param(kVcfResonance).value);  // untouched

  EXPECT_STREQ(f.bank.program(1).getName(), "Lead");
  EXPECT_FLOAT_EQ(f.v(1, 2, kArpAlgo), 2.0f / 9.0f);
  // The stored value is mapped back to tempo: 121 BPM is (121 - 40) / 280, about 0.289.
  EXPECT_FLOAT_EQ(f.v(1, 2, kArpBpm) * 280.0f + 40.0f, 121.0f);
  EXPECT_FLOAT_EQ(f.v(1, 2, kArpBeat), 0.25f);
  // "2" is matched as a step text, here step 1 of 0..3; read as a plain number it would lie
  // outside 0..1.
  EXPECT_FLOAT_EQ(f.v(1, 2, kArpRepeat), 1.0f / 3.0f);
  EXPECT_EQ(f.v(1, 1, fzmaster::kDelaySync), 1.0f);
  EXPECT_FLOAT_EQ(f.v(1, 1, fzmaster::kDelayLeftSync), 7.0f / 13.0f);  // text "1" names step 7
  EXPECT_FLOAT_EQ(f.v(1, 1, fzmaster::kChorusDepth), 0.1f);

  // A base from another bank is taken as it stands; bank 2 has no defaults of its own.
  EXPECT_STREQ(f.bank.program(4).getName(), "Bass Up");
  // The program's own line wins over its base: 12 semitones is step 36, where Bass had step 12.
  // The cut-off below still comes from Bass.
  EXPECT_FLOAT_EQ(f.v(4, 0, kOsc2Pitch), 36.0f / 48.0f);
  EXPECT_FLOAT_EQ(f.v(4, 0, kVcfCutOff), 0.25f);
  EXPECT_EQ(f.v(4, 1, fzmaster::kDelayMix), 0.0f);
  EXPECT_EQ(f.v(5, 1, fzmaster::kDelayMix), f.initial().group(1).param(fzmaster::kDelayMix).value);

  // Bank 1 copies bank 2, which a later file defines.
  for (int i = 0; i < 2; ++i) {
    EXPECT_STREQ(f.bank.program(2 + i).getName(), f.bank.program(4 + i).getName());
    for (int g = 0; g < 3; ++g)
      for (int p = 0; p < f.initial().group(g).getNumParams(); ++p) EXPECT_EQ(f.v(2 + i, g, p), f.v(4 + i, g, p));
  }
}

TEST(BankSource, FaultsNameTheLineAndLeaveTheBankAlone) {
  struct Case {
    const char* text;
    const char* error;
  };
  // Line numbers start at 1. The last two messages carry none, because a missing bank or a bank
  // with too few programs shows only once all the text has been read. "nan" has its own case
  // because C's number parsers accept it, and it must still be refused.
  const Case cases[] = {
      {"bank 0 A\nprogram X\n  NoSuchKey 0.5\n", "s.txt:3: no parameter has the key \"NoSuchKey\""},
      {"bank 0 A\nprogram X\n  VcfCutOff 1.5\n", "s.txt:3: VcfCutOff 1.5 lies outside 0..1"},
      {"bank 0 A\nprogram X\n  VcfCutOff nan\n", "s.txt:3: \"nan\" is neither a number nor a step of VcfCutOff"},
      {"bank 0 A\nprogram X\n  VcfType LP3\n", "s.txt:3: \"LP3\" is neither a number nor a step of VcfType"},
      {"bank 0 A\nprogram X\n  VcfCutOff\n", "s.txt:3: \"VcfCutOff\" needs a value"},
      {"bank 0 A\nprogram X\n  Glide 0.1\n  Glide 0.2\n", "s.txt:4: Glide is set twice in one program"},
      {"program X\n", "s.txt:1: \"program\" before any \"bank\" line"},
      {"bank 0 A\n  Glide 0.1\n", "s.txt:2: setting \"Glide\" outside a program"},
      {"bank 0 A\nprogram X\nprogram X\n", "s.txt:3: program \"X\" is defined twice"},
      {"bank 0 A\nprogram X\nprogram Y\nprogram Z\n", "s.txt:4: bank 0 already holds 2 programs"},
      {"bank 0 A\nprogram X : Y\n", "s.txt:2: base program \"Y\" is not defined before"},
      {"bank 0 A\nprogram A name that is far too long\n",
       "s.txt:2: program name \"A name that is far too long\" is longer than 24 characters"},
      {"bank 3 A\n", "s.txt:1: a bank number from 0 to 2 must follow \"bank\""},
      {"bank 0\n", "s.txt:1: bank 0 needs a title"},
      {"bank 0 A\nprogram X\ndefaults\n", "s.txt:3: \"defaults\" must come once, before the bank's first program"},
      {"bank 0 A\nprogram X\nprogram Y\nbank 0 B\n", "s.txt:4: bank 0 is declared twice"},
      {"bank 0 A\ncopy 0\n", "s.txt:2: \"copy\" needs the number of another bank"},
      {"bank 0 A\nprogram X\nprogram Y\nbank 1 B\ncopy 0\nbank 2 C\ncopy 1\n",
       "s.txt:7: bank 1 is itself a copy; copy its original"},
      {"bank 0 A\nprogram X\nprogram Y\nbank 1 B\ncopy 0\n", "bank 2 is never declared"},
      {"bank 0 A\nprogram X\nbank 1 B\ncopy 0\nbank 2 C\ncopy 0\n", "bank 0 holds 1 programs; 2 needed"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    Fixture f;
    // A value unlike the initial one, so that even a reset to the initial program would be
    // noticed.
    f.bank.program(0).group(0).param(kGlide).set(0.9f);
    const FZBankBuildResult r = f.build({{"s.txt", c.text}});
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.error, c.error);
    EXPECT_EQ(f.v(0, 0, kGlide), 0.9f);  // nothing was written
    EXPECT_STREQ(f.bank.program(0).getName(), "default");
  }
}
