// The sample players: their parameter groups, the play window, loop with fade-in and crossfade,
// the per-block envelope, the master's volume, and voices that replace rather than add.

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <string>
#include <thread>
#include <vector>

#include "engine/sampler/SamplerTestKit.h"

namespace {

using fenz::test::loadSlot;
using fenz::test::rampSamples;
using fenz::test::rampValue;
using fenz::test::SamplerRig;

TEST(SamplerGroups, TablesAsBuilt) {
  struct Row { int group, index; const char* key; const char* label; float value; };
  const Row rows[] = {
      {0, 0, "Sample", "Sample", 0.0f},          {0, 1, "SiEnv1Attack", "Attack", 0.0f},
      {0, 2, "SiEnv1Decay", "Decay", 0.0f},      {0, 3, "SiEnv1Sustain", "Sustain", 1.0f},
      {0, 4, "SiEnv1Release", "Release", 0.45f}, {1, 0, "SamplingMasterVolume", "Volume", 1.0f},
  };
  AudioTime clock;
  SamplingInstrument inst(3, 44100.0f, 2, 256, nullptr, &clock);
  AudioProgram& prg = *inst.getProgram();
  EXPECT_STREQ(prg.getName(), "default");
  ASSERT_EQ(prg.getNumParamGroups(), 3);
  EXPECT_STREQ(prg.group(0).getName(), "SamplingSynthParamGroup");
  EXPECT_STREQ(prg.group(1).getName(), "SamplingMasterParamGroup");
  EXPECT_STREQ(prg.group(2).getName(), "SamplingAutoplayParamGroup");
  EXPECT_EQ(prg.group(0).getNumParams(), 5);
  EXPECT_EQ(prg.group(1).getNumParams(), 1);
  EXPECT_EQ(prg.group(2).getNumParams(), 0);
  for (int g = 0; g < 3; ++g) EXPECT_TRUE(prg.group(g).isInitialised()) << g;
  for (const Row& r : rows) {
    SCOPED_TRACE(r.key);
    const AudioParam& p = prg.group(r.group).param(r.index);
    EXPECT_STREQ(p.name, r.key);
    EXPECT_STREQ(p.displayName, r.label);
    EXPECT_EQ(p.value, r.value);
    EXPECT_EQ(p.initValue, r.value);
    EXPECT_EQ(p.defaultValue, r.value);
    EXPECT_FALSE(p.discrete);
    EXPECT_EQ(p.displayFunction, AudioParamDefaultDisplayFunction);
    EXPECT_TRUE(p.changed);
  }
  ASSERT_NE(inst.getBank(), nullptr);
  EXPECT_EQ(inst.getBank()->getNumPrograms(), 1);
  EXPECT_EQ(inst.getLoad(), 0.0f);
  EXPECT_EQ(inst.getNumGenerators(), 3);
}

TEST(SamplerGroups, AutoPlayerInitialiserFillsGroupTwo) {
  static const AudioParamSpec table[] = {{"Tick", "Tick", 0.25f, 3, nullptr}};
  AudioTime clock;
  SamplingInstrument inst(2, 44100.0f, 2, 256, [](AudioParamGroup* g) { g->fill(table, 1, "TickGroup"); }, &clock);
  EXPECT_STREQ(inst.getProgram()->group(2).getName(), "TickGroup");
  EXPECT_EQ(inst.getProgram()->group(2).param(0).value, 0.25f);
  EXPECT_EQ(inst.getBank()->program(0).group(2).getNumParams(), 1);
}

TEST(SamplerGroups, LoopSwitch) {
  struct Case { float v; bool loops; };
  const Case cases[] = {{0.0f, false}, {1.0f / 9.0f, true}, {0.2f, true}, {0.23f, false},
                        {1.0f, false}, {-1.0f, false},      {std::nanf(""), false}};
  for (const Case& c : cases) EXPECT_EQ(sampler::loops(c.v), c.loops) << c.v;
}

TEST(Sample, WindowIsKeptInsideTheSample) {
  struct Case { int64_t length; long long start, end; int64_t wantStart, wantEnd; };
  const Case cases[] = {
      {1000, 100, 400, 100, 400},   {1000, 0, 1000, 0, 1000},  // inside: as given
      {1000, -50, 400, 0, 400},     {1000, 100, 5000, 100, 1000},
      {1000, 1000, 1000, 999, 999}, {1000, 2000, 10, 999, 999},
      {1000, 500, 100, 500, 500},   {0, 10, 20, 0, 0},  // an empty sample: the empty window
  };
  for (const Case& c : cases) {
    Sample s;
    s.length = c.length;
    s.setStartEnd(c.start, c.end);
    EXPECT_EQ(s.start, c.wantStart) << c.start << ".." << c.end;
    EXPECT_EQ(s.end, c.wantEnd) << c.start << ".." << c.end;
  }
  Sample fresh;
  EXPECT_EQ(fresh.getData(), nullptr);
  EXPECT_EQ(fresh.getChannels(), 2);
  EXPECT_EQ(fresh.crossfadeLen, 2000);
  EXPECT_EQ(fresh.fadeInLen, 200);
}

// What a looping or plain window plays at frame t of the note, with the envelope at full level.
float expected(int64_t t, int c, int64_t start, int64_t end, int64_t length, bool loop) {
  const int64_t len = end - start;
  if (!loop) return t < len ? rampValue(start + t, c) : 0.0f;
  const int64_t fadeIn = 200 >= len ? len / 2 : 200;
  int64_t xf = 2000 >= len ? len / 2 : 2000;
  if (xf > length - end) xf = length - end;
  const int64_t pass = t / len, r = t % len;
  float v = rampValue(start + r, c);
  if (r < fadeIn) v *= static_cast<float>(r) / static_cast<float>(fadeIn);
  if (pass >= 1 && r < xf) v += rampValue(end + r, c) * (static_cast<float>(xf - r) / static_cast<float>(xf));
  return v;
}

TEST(SamplingSynth, LoopFadeInAndCrossfadeOnARamp) {
  struct Case { int64_t length, start, end; bool loop; int64_t fadeIn, xf; };
  const Case cases[] = {
      {1000, 100, 400, true, 200, 150},  // 2,000 is not below 300: half the window
      {1000, 100, 200, true, 50, 50},    // a 100-frame window: both half of it
      {450, 100, 400, true, 200, 50},    // only 50 frames follow the window
      {1000, 700, 1000, true, 200, 0},   // the window ends with the sample: fade-in only
      {1000, 0, 1000, false, 0, 0},      // no loop: the window once, then silence
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.start) + ".." + std::to_string(c.end) + " of " + std::to_string(c.length));
    SamplerRig rig;
    std::vector<float> data = rampSamples(c.length);
    loadSlot(rig.inst.samples[0], data, c.start, c.end);
    rig.loop(c.loop);
    rig.on(0, 0);
    std::vector<float> l, r;
    rig.render(2048, l, r);
    for (int64_t t = 0; t < 2048; ++t) {
      ASSERT_NEAR(l[static_cast<size_t>(t)], expected(t, 0, c.start, c.end, c.length, c.loop), 1e-7f) << t;
      ASSERT_NEAR(r[static_cast<size_t>(t)], expected(t, 1, c.start, c.end, c.length, c.loop), 1e-7f) << t;
    }
    if (c.loop) {
      const int64_t len = c.end - c.start;
      // The first pass fades in but has no crossfade; the second pass starts with the tail.
      EXPECT_EQ(l[0], 0.0f);
      EXPECT_FLOAT_EQ(l[static_cast<size_t>(c.fadeIn)], rampValue(c.start + c.fadeIn, 0));
      const float tail = c.xf > 0 ? rampValue(c.end, 0) : 0.0f;
      EXPECT_FLOAT_EQ(l[static_cast<size_t>(len)], tail);
      if (c.xf > 0 && c.xf < c.fadeIn) {
        // Past the crossfade, only the fading-in start remains.
        const float g = static_cast<float>(c.xf) / static_cast<float>(c.fadeIn);
        EXPECT_FLOAT_EQ(l[static_cast<size_t>(len + c.xf)], rampValue(c.start + c.xf, 0) * g);
      }
    }
  }
}

TEST(SamplingSynth, KeysPlaySlotKeyModHundred) {
  struct Case { short key; int slot; };
  const Case cases[] = {{0, 0}, {100, 0}, {127, 27}, {1, 1}, {99, 99}};
  std::vector<std::vector<float>> data(100);
  for (const Case& c : cases) {
    SamplerRig rig;
    for (int s = 0; s < 100; ++s) {
      data[static_cast<size_t>(s)].assign(2 * 512, static_cast<float>(s + 1) / 128.0f);
      loadSlot(rig.inst.samples[s], data[static_cast<size_t>(s)], 0, 512);
    }
    rig.on(0, c.key);
    std::vector<float> l, r;
    rig.render(256, l, r);
    EXPECT_FLOAT_EQ(l[100], static_cast<float>(c.slot + 1) / 128.0f) << c.key;
  }
}

TEST(SamplingSynth, EmptyOrMismatchedSlotPlaysSilence) {
  // A key from outside (a keyboard on the tape player) may name a slot nobody filled.
  SamplerRig rig;
  std::vector<float> mono(512, 0.5f);
  Sample& odd = rig.inst.samples[5];
  odd.data = mono.data();
  odd.channels = 1;
  odd.length = 512;
  odd.end = 512;
  AudioEventRef a = rig.on(0, 60);
  AudioEventRef b = rig.on(0, 5);
  std::vector<float> l, r;
  rig.render(512, l, r);
  for (float v : l) ASSERT_EQ(v, 0.0f);
  EXPECT_EQ(rig.engine.countActiveVoices(), 2);
  rig.off(512, a);
  rig.off(512, b);
  rig.render(512, l, r);
  EXPECT_EQ(rig.engine.countActiveVoices(), 0);
}

TEST(SamplingSynth, WindowOutsideTheSampleIsPulledIn) {
  // The creator sets windows directly; one past the data must not read outside it.
  SamplerRig rig;
  std::vector<float> data = rampSamples(300);
  loadSlot(rig.inst.samples[0], data, -40, 900);
  rig.loop(true);
  rig.on(0, 0);
  std::vector<float> l, r;
  rig.render(1024, l, r);
  for (int64_t t = 0; t < 1024; ++t)
    ASSERT_NEAR(l[static_cast<size_t>(t)], expected(t, 0, 0, 300, 300, true), 1e-7f) << t;
}

TEST(SamplingSynth, EnvelopeSteppedOncePerBlock) {
  AudioTime clock;
  SamplingInstrument inst(1, 44100.0f, 2, 256, nullptr, &clock);
  std::vector<float> data(2 * 100000, 0.5f);
  loadSlot(inst.samples[0], data, 0, 100000);
  SamplingSynth& v = *inst.getSynth(0);
  std::vector<float> buf(2 * 8);

  // Sustain 1, attack 0: the first block is at full level.
  v.init(440.0f, 0, 0.0f, -1, 1.0f, 0.5f, 0);
  v.calc(buf.data(), 8, 10);
  for (float y : buf) EXPECT_EQ(y, 0.5f);

  // Release 0.45 at 44,100 Hz: (int)(5 × 0.45² × 44,100 / 8) = 5,581 blocks of 8 frames.
  v.startOffPhase();
  int blocks = 0;
  while (!v.offPhaseFinished() && blocks < 10000) {
    v.calcOff(buf.data(), 8, 10);
    ++blocks;
  }
  EXPECT_EQ(blocks, 5581);
  EXPECT_NEAR(buf[0], 0.0f, 1e-4f);

  // Release 0 ends the note one block after the note-off, and that block is silent.
  inst.getProgram()->group(0).param(sampler::kRelease).set(0.0f);
  v.init(440.0f, 0, 0.0f, -1, 1.0f, 0.5f, 0);
  v.calc(buf.data(), 8, 10);
  v.startOffPhase();
  v.calcOff(buf.data(), 8, 10);
  EXPECT_TRUE(v.offPhaseFinished());
  for (float y : buf) EXPECT_EQ(y, 0.0f);

  // An attack of 0.1 rises over (int)(5 × 0.01 × 5,512.5) = 275 blocks.
  inst.getProgram()->group(0).param(sampler::kAttack).set(0.1f);
  v.init(440.0f, 0, 0.0f, -1, 1.0f, 0.5f, 0);
  float last = -1.0f;
  for (int b = 0; b < 275; ++b) {
    v.calc(buf.data(), 8, 10);
    ASSERT_GT(buf[0], last) << b;
    last = buf[0];
  }
  EXPECT_NEAR(last, 0.5f, 1e-4f);
  v.calc(buf.data(), 8, 10);
  EXPECT_NEAR(buf[0], 0.5f, 1e-4f);
}

TEST(SamplingSynth, UpdateMovesTheNoteIntoTheGlideFields) {
  AudioTime clock;
  SamplingInstrument inst(1, 44100.0f, 2, 256, nullptr, &clock);
  SamplingSynth& v = *inst.getSynth(0);
  std::vector<float> data(2 * 64, 0.25f);
  loadSlot(inst.samples[3], data, 0, 64);
  v.init(440.0f, 3, 0.0f, -1, 1.0f, 0.5f, 0);
  v.update(880.0f, 15, 0.5f);
  EXPECT_EQ(v.glideFreq, 440.0f);
  EXPECT_EQ(v.glideKey, 3);
  EXPECT_EQ(v.freq, 880.0f);
  EXPECT_EQ(v.key, 15);
  EXPECT_EQ(v.velocity, 0.5f);
  EXPECT_EQ(v.getSample(), &inst.samples[3]);  // the note keeps playing its slot
}

TEST(SamplingMaster, VolumeIsSquared) {
  struct Case { float volume, gain; };
  const Case cases[] = {{1.0f, 1.0f}, {0.5f, 0.25f}, {0.0f, 0.0f}, {2.0f, 1.0f}, {-1.0f, 0.0f}};
  for (const Case& c : cases) {
    SamplerRig rig;
    std::vector<float> data(2 * 4096, 0.5f);
    loadSlot(rig.inst.samples[0], data, 0, 4096);
    rig.setParam(1, sampler::kVolume, c.volume);
    rig.on(0, 0);
    std::vector<float> l, r;
    rig.render(512, l, r);
    EXPECT_FLOAT_EQ(l[300], 0.5f * c.gain) << c.volume;
    EXPECT_FLOAT_EQ(r[300], 0.5f * c.gain) << c.volume;
  }
}

TEST(SamplingSynth, LaterVoiceReplacesTheEarlierOne) {
  // Two overlapping tape-playback notes: where both sound, only the later one is heard.
  SamplerRig rig;
  std::vector<float> quiet(2 * 8192, 0.25f), loud(2 * 8192, 0.5f);
  loadSlot(rig.inst.samples[0], quiet, 0, 8192);
  loadSlot(rig.inst.samples[1], loud, 0, 8192);
  rig.on(0, 0);
  rig.on(576, 1);  // in the middle of the third block
  std::vector<float> l, r;
  rig.render(1024, l, r);
  EXPECT_EQ(l[100], 0.25f);
  EXPECT_EQ(l[575], 0.25f);
  EXPECT_EQ(l[576], 0.5f);
  EXPECT_EQ(l[1000], 0.5f);
  EXPECT_EQ(rig.engine.countActiveVoices(), 2);
}

// finishOn moves a sounding note onto another slot: it plays that slot once from its start, the
// loop switch notwithstanding, and a released note ends as soon as the slot has played out rather
// than at the end of its release; a note still held stays, silent.
TEST(SamplingSynth, FinishOnPlaysASlotOnceAndEndsWithIt) {
  for (const bool released : {false, true}) {
    SCOPED_TRACE(released ? "released" : "held");
    SamplerRig rig;
    rig.setParam(0, sampler::kRelease, 0.45f);  // about a second
    rig.loop(true);
    std::vector<float> tape(2 * 8192, 0.5f), tail = rampSamples(300);
    loadSlot(rig.inst.samples[0], tape, 0, 8192);
    loadSlot(rig.inst.samples[1], tail, 0, 300);
    AudioEventRef note = rig.on(0, 0);
    std::vector<float> l, r;
    rig.render(512, l, r);
    auto* synth = static_cast<SamplingSynth*>(rig.engine.getFirstVoice()->getGenerator());
    synth->finishOn(&rig.inst.samples[1]);
    if (released) rig.off(512, note);
    rig.render(1536, l, r);
    for (size_t j = 0; j < 300; ++j)
      ASSERT_NEAR(l[512 + j] / rampValue(static_cast<int64_t>(j), 0), 1.0f, released ? 0.01f : 1e-6f) << j;
    for (size_t t = 812; t < l.size(); ++t) ASSERT_EQ(l[t], 0.0f) << t;
    EXPECT_EQ(rig.engine.countActiveVoices(), released ? 0 : 1);
    EXPECT_EQ(synth->isBusy(), !released);
  }
}

TEST(SamplingSynth, VoiceLimitsNeverCancelSamplePlayers) {
  SamplerRig rig;
  rig.engine.setMaxVoicesActive(1);
  std::vector<float> data(2 * 8192, 0.25f);
  loadSlot(rig.inst.samples[0], data, 0, 8192);
  rig.on(0, 0);
  rig.on(0, 0);
  rig.on(0, 0);
  std::vector<float> l, r;
  rig.render(512, l, r);
  EXPECT_EQ(rig.engine.countActiveVoices(), 3);
}

TEST(SamplingSynth, PlayPositionReadFromAnotherThread) {
  // The tape view reads the position while the render thread moves it; every value it sees lies
  // in the window.
  SamplerRig rig;
  std::vector<float> data = rampSamples(4000);
  loadSlot(rig.inst.samples[0], data, 1000, 3000);
  rig.loop(true);
  rig.on(0, 0);
  std::vector<float> l, r;
  rig.render(256, l, r);
  SamplingSynth* voice = nullptr;
  for (int i = 0; i < rig.inst.getNumGenerators(); ++i)
    if (rig.inst.getSynth(i)->isBusy()) voice = rig.inst.getSynth(i);
  ASSERT_NE(voice, nullptr);
  std::atomic<bool> done{false};
  std::atomic<int> outside{0};
  std::thread reader([&] {
    while (!done.load()) {
      const int64_t p = voice->getPlayPos();
      if (p < 1000 || p > 3000) outside.fetch_add(1);
    }
  });
  rig.render(256 * 64, l, r);
  done.store(true);
  reader.join();
  EXPECT_EQ(outside.load(), 0);
  EXPECT_TRUE(std::atomic<int64_t>::is_always_lock_free);
}

}  // namespace
