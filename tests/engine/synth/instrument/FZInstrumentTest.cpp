/*
 * Tests the assembled instrument: its parts after construction, the queries it answers from
 * program parameters, and the sound it renders. Construction tests make their own instrument,
 * while the others mostly use a rig that joins engine, clock and instrument. There a test sets
 * parameters by group (0 voice, 1 master, 2 arpeggiator), sends notes, renders a number of frames
 * and then measures the mix. Tests that watch for allocation compare the render guard's count
 * before and after.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>

#include "InstrumentTestKit.h"
#include "engine/bank/BankMigrate.h"
#include "engine/perform/AudioArpeggiator.h"
#include "engine/perform/AudioPerformer.h"
#include "engine/synth/master/FZMasterParams.h"
#include "engine/synth/voice/FZSynthParams.h"
#include "support/RenderGuard.h"

using fenz::test::generatedWaves;
using fenz::test::InstrumentRig;
using fenz::test::peakOf;
using fenz::test::rmsOf;

namespace {
// Returns void because ASSERT_ needs it, and stops at the first bad sample, so a broken render
// logs one index instead of thousands.
void expectFinite(const std::vector<float>& x) {
  for (size_t i = 0; i < x.size(); ++i) ASSERT_TRUE(std::isfinite(x[i])) << "sample " << i;
}
}  // namespace

TEST(FZInstrument, BuildsTheThreeGroupsVoicesTablesAndBank) {
  AudioTime clock;
  FZInstrument synth(128, 44100.0f, 2, 256, 64, &clock, &generatedWaves(), AudioArpeggiatorInitParams);
  AudioProgram& p = *synth.getProgram();
  EXPECT_STREQ(p.getName(), "default");
  ASSERT_EQ(p.getNumParamGroups(), 3);
  EXPECT_STREQ(p.group(0).getName(), "FZSynthParamGroup");
  EXPECT_EQ(p.group(0).getNumParams(), 73);
  EXPECT_STREQ(p.group(1).getName(), "FZMasterParamGroup");
  EXPECT_EQ(p.group(1).getNumParams(), 16);
  EXPECT_STREQ(p.group(2).getName(), "FZArpeggioParamGroup");
  EXPECT_EQ(p.group(2).getNumParams(), 11);

  ASSERT_EQ(synth.getNumGenerators(), 128);
  // A set of addresses, so 128 entries prove that the voices are separate objects and not one
  // handed out repeatedly.
  std::set<NoteGenerator*> distinct;
  for (int i = 0; i < 128; ++i) {
    auto* v = dynamic_cast<FZSynth*>(synth.getGenerator(i));
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->params, &p.group(0));  // all voices share group 0
    distinct.insert(v);
  }
  EXPECT_EQ(distinct.size(), 128u);

  EXPECT_EQ(synth.master, synth.getMaster());
  EXPECT_EQ(synth.getMaster()->group, &p.group(1));
  EXPECT_EQ(synth.waveTable(4).getWaveIdx(), FZInstrument::kChorusWave);
  EXPECT_EQ(synth.waveTable(0).getSubTableCount(), 10);
  EXPECT_EQ(synth.waveTable(1).getSubTableCount(), 10);
  // Tables 2 to 4 hold just the 32768-sample level, without the shorter band-limited ones that
  // tables 0 and 1 carry.
  for (int t = 2; t < 5; ++t) {
    EXPECT_EQ(synth.waveTable(t).getSubTableCount(), 1);
    EXPECT_EQ(synth.waveTable(t).getTableLen(0), 32768);
  }
  EXPECT_FLOAT_EQ(synth.getLoad(), 1.0f);

  ASSERT_NE(synth.getBank(), nullptr);
  EXPECT_EQ(synth.getBank()->getNumPrograms(), 224);
  EXPECT_EQ(synth.getBank()->migrate, &FZMigrateKV);
  // 223 is the last index, so this reaches the far end of the bank.
  EXPECT_TRUE(synth.getBank()->program(223).sameShape(p));
  EXPECT_TRUE(synth.getCompareProgram()->sameShape(p));
}

// A null parameter list still yields a third group, empty but initialised, so group index 2 stays
// valid in the program and throughout the bank.
TEST(FZInstrument, WithoutAnAutoPlayerGroupTwoIsEmptyAndAutoPlayIsOff) {
  AudioTime clock;
  FZInstrument synth(4, 44100.0f, 2, 256, 64, &clock, &generatedWaves(), nullptr);
  const AudioParamGroup& g = synth.getProgram()->group(2);
  EXPECT_STREQ(g.getName(), "FenzAutoplayParamGroup");
  EXPECT_EQ(g.getNumParams(), 0);
  EXPECT_TRUE(g.isInitialised());
  EXPECT_FALSE(synth.isAutoPlay());
  EXPECT_EQ(synth.getBank()->program(0).group(2).getNumParams(), 0);
}

// No render comes between setting and asking: the query reads the parameter at the moment of the
// call.
TEST(FZInstrument, AutoPlayFollowsTheArpeggiatorSwitch) {
  InstrumentRig rig(64, 8);
  EXPECT_FALSE(rig.synth.isAutoPlay());
  rig.p(2, kArpOn).set(1.0f);
  EXPECT_TRUE(rig.synth.isAutoPlay());
  rig.p(2, kArpOn).set(0.0f);
  EXPECT_FALSE(rig.synth.isAutoPlay());
}

// The queries as written, in single precision; the double-precision reading differs at the
// default detune (0.7f x 10 is 6.9999999 in double, exactly 7 in float).
TEST(FZInstrument, UnisonQueriesInSinglePrecision) {
  struct Case {
    float value;
    int voices;
    float detune;
    int delay;
    float pan;
  };
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // Steps are cut off, not rounded. 0.66 x 3 is 1.98, which gives 1 + 1 = 2 voices, and 0.67 x 3
  // is 2.01, which gives 3; both give 6 tenths for the other three queries. 0.35 x 10 is 3.5 and
  // stays at 3. Values above 1 act as 1, while negative ones and NaN act as 0.
  const Case cases[] = {
      {0.0f, 1, 0.0f, 0, 0.0f},
      {0.34f, 2, 0.003f, 300, 0.3f},
      {0.35f, 2, 0.003f, 300, 0.3f},
      {0.66f, 2, 0.006f, 600, 0.6f},
      {0.67f, 3, 0.006f, 600, 0.6f},
      {0.7f, 3, 0.007f, 700, 0.7f},
      {0.8f, 3, 0.008f, 800, 0.8f},
      {1.0f, 4, 0.01f, 1000, 1.0f},
      // Out of range (a rack setter does not clamp) and not a number.
      {2.0f, 4, 0.01f, 1000, 1.0f},
      {-1.0f, 1, 0.0f, 0, 0.0f},
      {nan, 1, 0.0f, 0, 0.0f},
  };
  InstrumentRig rig(64, 4);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    rig.p(0, fzsynth::kUnisono).set(c.value);
    rig.p(0, fzsynth::kUnisonoDetune).set(c.value);
    rig.p(0, fzsynth::kUnisonoDelay).set(c.value);
    rig.p(0, fzsynth::kUnisonoPan).set(c.value);
    EXPECT_EQ(rig.synth.getUnisono(), c.voices);
    // The comparison is exact, so the expected value is rebuilt as a whole step times 0.001f; the
    // literal in the table could differ from that product in its last bit. For 0.007f, lround
    // recovers step 7.
    EXPECT_EQ(rig.synth.getUnisonoDetune(), static_cast<float>(std::lround(c.detune * 1000.0f)) * 0.001f);
    EXPECT_EQ(rig.synth.getUnisonoDelay(), c.delay);
    EXPECT_EQ(rig.synth.getUnisonoPan(), static_cast<float>(std::lround(c.pan * 10.0f)) * 0.1f);
  }
  // The program's initial values: detune 0.7, delay 0.4, pan 0.8.
  AudioTime clock;
  // A fresh instrument, because the loop above left NaN in the rig's parameters.
  FZInstrument fresh(1, 44100.0f, 2, 256, 64, &clock, &generatedWaves(), AudioArpeggiatorInitParams);
  EXPECT_EQ(fresh.getUnisono(), 1);
  EXPECT_EQ(fresh.getUnisonoDetune(), 7.0f * 0.001f);
  EXPECT_NE(static_cast<int>(static_cast<double>(0.7f) * 10.0), 7);  // why the precision matters
  EXPECT_EQ(fresh.getUnisonoDelay(), 400);
  EXPECT_EQ(fresh.getUnisonoPan(), 8.0f * 0.1f);
}

TEST(FZInstrument, RendersAChordThroughTheEngineWithoutAllocating) {
  InstrumentRig rig;
  // The count is shared by the whole process, so the test compares against a starting value
  // instead of zero.
  const uint64_t before = fenz::test::RenderGuard::violations();
  // The references are kept because each release below has to name the note it ends.
  AudioEventRef notes[4] = {rig.on(0, 48), rig.on(0, 55), rig.on(0, 60), rig.on(0, 64)};
  rig.render(22050);
  EXPECT_EQ(rig.engine.countActiveVoices(), 4);
  for (AudioEventRef& n : notes) rig.off(rig.engine.getTime(), n);
  // Three seconds give the releases time to run out; only then can the count of active voices drop
  // to 0.
  rig.render(3 * 44100);
  expectFinite(rig.mix);
  EXPECT_GT(rmsOf(rig.channel(0)), 0.01);
  EXPECT_GT(rmsOf(rig.channel(1)), 0.01);
  EXPECT_EQ(rig.engine.countActiveVoices(), 0);
  EXPECT_EQ(fenz::test::RenderGuard::violations(), before);
}

TEST(FZInstrument, MasterChainRunsOnTheInstrumentBlock) {
  // Distortion fully wet with drive 0 silences the instrument: proof that every block passes
  // through the master chain.
  InstrumentRig rig;
  rig.p(1, fzmaster::kDistortionDryWet).set(1.0f);
  rig.p(1, fzmaster::kDelayMix).set(0.0f);
  rig.on(0, 60);
  rig.render(8192);
  // Exactly zero, not merely quiet: a single block that bypassed the chain while the note sounds
  // would show up in the peak.
  EXPECT_EQ(peakOf(rig.mix), 0.0);
}

TEST(FZInstrument, ArpeggiatorPlaysHeldKeysAsItsAutoPlayer) {
  InstrumentRig rig;
  AudioPerformer keys(&rig.engine, &rig.synth, 48, 49);
  AudioPerformer transposer(&rig.engine, &rig.synth, 48, 49);
  AudioArpeggiator arp(&rig.engine, &keys, &transposer);
  rig.synth.autoPlayer = &arp;
  rig.p(2, kArpOn).set(1.0f);
  rig.render(256);
  ASSERT_TRUE(rig.synth.isAutoPlay());
  // Taken after the setup and a first render, so only what happens once keys are held is counted.
  const uint64_t before = fenz::test::RenderGuard::violations();
  keys.keyOn(rig.engine.getTime(), 0, 0.8f);
  keys.keyOn(rig.engine.getTime(), 7, 0.8f);
  rig.render(44100);
  EXPECT_GT(rmsOf(rig.channel(0)), 0.005);
  // The clock the delay reads runs at 120 BPM: 22,050 frames per step since the switch.
  EXPECT_FLOAT_EQ(rig.clock.framesPerStep, 22050.0f);
  // The mix holds two channels, so half its size is the number of frames. The switch was set
  // before the first render, which makes that the time since the switch.
  EXPECT_NEAR(rig.clock.stepPosition, static_cast<double>(rig.mix.size() / 2) / 22050.0, 1e-4);
  EXPECT_EQ(fenz::test::RenderGuard::violations(), before);
  // Locals are destroyed in reverse order, so arp goes before the rig; clearing the pointer keeps
  // the instrument from holding a dead player.
  rig.synth.autoPlayer = nullptr;
}
