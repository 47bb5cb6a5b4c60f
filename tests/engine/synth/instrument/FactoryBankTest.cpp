// The generated factory bank "DefaultBank0": it loads whole, its seven banks are what the patch
// browser expects, its arpeggiator switches hold exact steps, and every sound plays: a held chord renders finite, audible audio without
// driving the master chain past its soft clip, and no two sounds of the Factory bank are alike.

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "InstrumentTestKit.h"
#include "engine/bank/BankFile.h"
#include "engine/perform/AudioArpeggiator.h"
#include "engine/perform/AudioPerformer.h"
#include "engine/synth/master/FZMasterParams.h"
#include "engine/synth/voice/FZSynthParams.h"
#include "support/RenderGuard.h"

using fenz::test::checksumOf;
using fenz::test::generatedWaves;

namespace {

const std::string& bankPath() {
  static const std::string p = waveResourceDir(FENZ_RESOURCE_DIR) + "/DefaultBank0";
  return p;
}

// The bank as the rack loads it, read once per test process.
struct LoadedBank {
  LoadedBank() : synth(1, 44100.0f, 2, 256, 64, &clock, &generatedWaves(), AudioArpeggiatorInitParams) {
    declared = synth.getBank()->load(bankPath().c_str(), 0, &report);
  }
  AudioTime clock;
  FZInstrument synth;
  AudioBankLoadReport report;
  int declared = 0;
};

LoadedBank& factory() {
  static const std::unique_ptr<LoadedBank> b = std::make_unique<LoadedBank>();
  return *b;
}
const AudioProgram& program(int i) {
  return factory().synth.getBank()->program(i);
}

bool sameValues(const AudioProgram& a, const AudioProgram& b) {
  for (int g = 0; g < a.getNumParamGroups(); ++g)
    for (int p = 0; p < a.group(g).getNumParams(); ++p)
      if (a.group(g).param(p).value != b.group(g).param(p).value) return false;
  return true;
}

// One program played as the rack plays it: the keyboard performer with the arpeggiator as the
// instrument's auto-player, so arpeggiator programs sound when a chord is held.
struct ProgramRender {
  explicit ProgramRender(int index)
      : rig(64, 32, 10),
        keys(&rig.engine, &rig.synth, 0, 128),
        transposer(&rig.engine, &rig.synth, 0, 128),
        arp(&rig.engine, &keys, &transposer) {
    rig.synth.autoPlayer = &arp;
    rig.synth.getBank()->program(index).copyValues(program(index));
    rig.synth.loadProgramFromBank(index);
  }
  ~ProgramRender() { rig.synth.autoPlayer = nullptr; }
  // A four-note chord at velocity 0.8 held for a second and a quarter.
  void heldChord() {
    for (short k : {48, 55, 60, 64}) keys.keyOn(rig.engine.getTime(), k, 0.8f);
    rig.render(55296);
  }
  fenz::test::InstrumentRig rig;
  AudioPerformer keys, transposer;
  AudioArpeggiator arp;
};

}  // namespace

TEST(FactoryBank, LoadsAllProgramsWithoutAFault) {
  const LoadedBank& b = factory();
  EXPECT_EQ(b.declared, FZInstrument::kNumPrograms) << bankPath();
  EXPECT_TRUE(b.report.headerRead);
  EXPECT_TRUE(b.report.failedPrograms.empty());
  EXPECT_FALSE(b.report.endedEarly);
  std::map<std::string, int> names;
  for (int i = 0; i < FZInstrument::kNumPrograms; ++i) {
    SCOPED_TRACE(i);
    const std::string name = program(i).getName();
    EXPECT_FALSE(name.empty());
    EXPECT_NE(name, "default");  // every slot was filled from the sources
    const int bank = i / FZInstrument::kProgramsPerBank;
    if (bank == 0 || bank >= 4) {
      EXPECT_EQ(names[name]++, 0) << name << " appears twice in the factory banks";
    }
  }
}

TEST(FactoryBank, UserBanksStartAsCopiesAndBankSixArpeggiates) {
  constexpr int n = FZInstrument::kProgramsPerBank;
  const int copies[3][2] = {{1, 0}, {2, 4}, {3, 5}};
  for (const auto& c : copies)
    for (int k = 0; k < n; ++k) {
      SCOPED_TRACE(c[0] * n + k);
      EXPECT_STREQ(program(c[0] * n + k).getName(), program(c[1] * n + k).getName());
      EXPECT_TRUE(sameValues(program(c[0] * n + k), program(c[1] * n + k)));
    }
  for (int i = 0; i < FZInstrument::kNumPrograms; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(arpSwitchIsOn(program(i).group(2).param(kArpOn).value), i / n == 6);
  }
}

TEST(FactoryBank, ArpeggiatorSwitchesHoldExactSteps) {
  // A switch stored between its steps reads differently at different thresholds; the factory
  // sounds hold exact steps, so every reading of them agrees.
  for (int i = 0; i < FZInstrument::kNumPrograms; ++i) {
    SCOPED_TRACE(testing::Message() << i << " " << program(i).getName());
    const float on = program(i).group(2).param(kArpOn).value;
    const float transpose = program(i).group(2).param(kArpTranspose).value;
    EXPECT_TRUE(on == 0.0f || on == 1.0f) << on;
    EXPECT_TRUE(transpose == 0.0f || transpose == 0.5f || transpose == 1.0f) << transpose;
  }
}

TEST(FactoryBank, EveryProgramPlaysAHeldChord) {
  std::map<uint64_t, int> bank0Renders;
  const uint64_t before = fenz::test::RenderGuard::violations();
  for (int i = 0; i < FZInstrument::kNumPrograms; ++i) {
    const int bank = i / FZInstrument::kProgramsPerBank;
    if (bank >= 1 && bank <= 3) continue;  // copies of 0, 4 and 5, checked value for value above
    SCOPED_TRACE(testing::Message() << i << " " << program(i).getName());
    ProgramRender r(i);
    r.heldChord();
    const std::vector<float>& x = r.rig.mix;
    double sum = 0.0, peak = 0.0;
    bool finite = true;
    for (float v : x) {
      finite = finite && std::isfinite(v);
      sum += static_cast<double>(v) * v;
      peak = std::max(peak, std::fabs(static_cast<double>(v)));
    }
    ASSERT_TRUE(finite);
    const double rms = std::sqrt(sum / static_cast<double>(x.size()));
    EXPECT_GT(rms, 0.002) << "too quiet to hear at velocity 0.8";
    // The soft clip peaks at 0.943 for an input of sqrt(2); a held chord stays well inside it.
    EXPECT_LT(peak, 0.9) << "the chord overdrives the master chain";
    if (bank == 0) {
      const uint64_t h = checksumOf(x.data(), x.size());
      EXPECT_EQ(bank0Renders.count(h), 0u) << "renders exactly like program " << bank0Renders[h];
      bank0Renders[h] = i;
    }
  }
  EXPECT_EQ(fenz::test::RenderGuard::violations(), before);
}

TEST(FactoryBank, HeaviestProgramHasEverythingOn) {
  // The benchmark's program: both oscillators heard, filter on, unison off, every effect on.
  bool found = false;
  for (int i = 0; i < FZInstrument::kProgramsPerBank && !found; ++i) {
    const AudioProgram& p = program(i);
    auto v = [&](int g, int k) { return p.group(g).param(k).value; };
    found = v(0, fzsynth::kOscMix) > 0.05f && v(0, fzsynth::kOscMix) < 0.95f &&
            static_cast<int>(v(0, fzsynth::kVcfType) * 7.0f + 0.001f) != 7 && v(0, fzsynth::kUnisono) < 0.33f &&
            v(1, fzmaster::kDistortionDrive) > 0.0f && v(1, fzmaster::kDistortionDryWet) > 0.0f &&
            v(1, fzmaster::kChorusDepth) > 0.05f && v(1, fzmaster::kDelayMix) > 0.0f;
  }
  EXPECT_TRUE(found);
}
