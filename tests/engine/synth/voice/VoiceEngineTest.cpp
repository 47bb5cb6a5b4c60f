#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "common/RenderThread.h"
#include "support/RenderGuard.h"
#include "VoiceTestKit.h"

using namespace fzsynth;
using fenz::test::LoneVoice;
using fenz::test::pitchOf;
using fenz::test::rmsOf;
using fenz::test::SynthRig;

namespace {
constexpr float kSine = 3.0f / 19.0f;  // wave choice "sin"

void allFinite(const std::vector<float>& x) {
  for (size_t i = 0; i < x.size(); ++i) ASSERT_TRUE(std::isfinite(x[i])) << i;
}

float voiceParam(int i) { return kParamTable[i].value; }
}  // namespace

TEST(SynthVoice, RendersThroughTheEngineAndEndsAfterItsRelease) {
  SynthRig rig;  // the engine's render scope aborts this test on any allocation
  const uint64_t before = fenz::test::RenderGuard::violations();
  AudioEventRef on = rig.on(0, 60);
  rig.render(22050);
  allFinite(rig.mix);
  EXPECT_GT(rmsOf(rig.channel(0)), 0.01);
  EXPECT_EQ(rig.engine.countActiveVoices(), 1);
  rig.engine.putOffEvent(rig.engine.getTime(), on, 0.0f);
  // Release 0.5 lasts 5 x 0.25 s.
  rig.render(44100);
  EXPECT_EQ(rig.engine.countActiveVoices(), 1);
  rig.render(22050);
  EXPECT_EQ(rig.engine.countActiveVoices(), 0);
  EXPECT_EQ(rig.engine.eventsInUse(), 0);
  EXPECT_EQ(fenz::test::RenderGuard::violations(), before);
}

TEST(SynthVoice, DefaultProgramPlaysTheNotePitch) {
  SynthRig rig;
  rig.synth.p(kOsc1Wave).set(kSine);
  rig.synth.p(kOsc2Wave).set(kSine);
  rig.on(0, 69);
  rig.render(44100);
  EXPECT_NEAR(pitchOf(rig.channel(0, 4410)), 440.0, 2.0);
  FZSynth* v = rig.synth.voice(0);
  EXPECT_EQ(v->osc1.tableLength, 2048);  // 42 harmonics stay below half the rate at 440 Hz
  EXPECT_EQ(v->signal(fzk::kSigInc1).value, v->osc1.oscFreq * 2048.0f / 44100.0f);
}

TEST(SynthVoice, ControlSignalsOfTheDefaultProgram) {
  LoneVoice lv;
  lv.start(69, 0.8f);
  std::vector<float> buf(128, 0.0f);
  lv.block(buf.data(), 64);  // one control step
  const FZSynth& v = lv.voice;
  const float e1 = v.env1.output;
  const double amp = static_cast<double>(e1) * 0.75 * (static_cast<double>(e1) * 0.75);
  EXPECT_FLOAT_EQ(v.signal(fzk::kSigGain0).value, static_cast<float>(0.75 * amp));
  EXPECT_FLOAT_EQ(v.signal(fzk::kSigGain1).value, static_cast<float>(0.75 * amp));
  EXPECT_FLOAT_EQ(v.signal(fzk::kSigLevel1).value, 0.4f);
  EXPECT_FLOAT_EQ(v.signal(fzk::kSigLevel2).value, 0.4f);
  EXPECT_EQ(v.signal(fzk::kSigCutoffG).value, FZSynth::cfTable[75000]);
  EXPECT_EQ(v.signal(fzk::kSigFeedbackR).value, 0.0f);
  EXPECT_EQ(v.osc1.tableLength, 2048);
  EXPECT_EQ(v.signal(fzk::kSigInc1).value, v.osc1.oscFreq * 2048.0f / 44100.0f);
  EXPECT_EQ(v.signal(fzk::kSigInc2).value, v.osc2.oscFreq * 2048.0f / 44100.0f);
  EXPECT_GT(v.osc2.oscFreq, v.osc1.oscFreq);  // Osc2Detune 0.51: one cent up
  EXPECT_EQ(v.signal(fzk::kSigFm).value, 0.0f);
  EXPECT_EQ(v.signal(fzk::kSigRing).value, 0.0f);
  EXPECT_EQ(v.signal(fzk::kSigNoise).value, 0.0f);
  EXPECT_FLOAT_EQ(v.signal(fzk::kSigPulseOffset).value, 1024.0f);
  EXPECT_EQ(v.signal(fzk::kSigPulseDc).value, 0.0f);
  // The first step after the note start holds its own value instead of ramping from the
  // previous note's: all 8 records carry it.
  const std::vector<float> records = fenz::test::recordsOf(v, 8);
  const float* rec = records.data();
  for (int r = 0; r < 8; ++r)
    for (int i = 0; i < 8; ++i) {
      EXPECT_EQ(rec[r * fzk::kRecordLen + fzk::kOffGain0 + i], v.signal(fzk::kSigGain0).value);
      EXPECT_EQ(rec[r * fzk::kRecordLen + fzk::kOffInc1 + i], v.signal(fzk::kSigInc1).value);
      EXPECT_EQ(rec[r * fzk::kRecordLen + fzk::kOffFilter + 2 * i], v.signal(fzk::kSigCutoffG).value);
    }
}

TEST(SynthVoice, LPv1UsesItsOwnCoefficientAndNoCompensation) {
  SynthRig rig;
  rig.synth.p(kVcfType).set(6.0f / 7.0f);  // "LPv1"
  rig.synth.p(kVcfResonance).set(0.5f);
  rig.on(0, 60);
  rig.render(256);
  const FZSynth* v = rig.synth.voice(0);
  EXPECT_EQ(v->signal(fzk::kSigCutoffG).value, FZSynth::cfTableOld[75000]);
  EXPECT_FLOAT_EQ(v->signal(fzk::kSigFeedbackR).value, 0.5f);  // 4.0 x 0.5 / 4
}

TEST(SynthVoice, SynthPanSendsTheVoiceToOneChannel) {
  for (float pan : {0.0f, 1.0f}) {
    SynthRig rig;
    rig.synth.p(kSynthPan).set(pan);
    rig.on(0, 60);
    rig.render(8192);
    const double first = rmsOf(rig.channel(0)), second = rmsOf(rig.channel(1));
    if (pan == 0.0f) {
      EXPECT_GT(first, 0.01);
      EXPECT_EQ(second, 0.0);
    } else {
      EXPECT_EQ(first, 0.0);
      EXPECT_GT(second, 0.01);
    }
  }
}

// Filter modes measured on the rendered output: a sine on a low and a high key through a
// cutoff near 950 Hz.
TEST(SynthVoice, FilterModesOnRenderedNotes) {
  auto level = [](float type, int key) {
    SynthRig rig;
    rig.synth.p(kOsc1Wave).set(kSine);
    rig.synth.p(kOsc2Wave).set(kSine);
    rig.synth.p(kVcfCutOff).set(0.4f);
    rig.synth.p(kVcfType).set(type);
    rig.synth.p(kEnv1Sustain).set(1.0f);
    rig.synth.p(kOscMix).set(0.0f);  // one oscillator: no beating between the two
    rig.on(0, static_cast<short>(key));
    rig.render(22050);
    return rmsOf(rig.channel(0, 4096));
  };
  const float lp4 = 0.0f, hp4 = 2.0f / 7.0f, bp4 = 4.0f / 7.0f, off = 1.0f;
  const int low = 36, mid = 82, high = 108;  // 65 Hz, 932 Hz, 4186 Hz
  EXPECT_LT(level(lp4, high), 0.05 * level(lp4, low));
  EXPECT_LT(level(hp4, low), 0.05 * level(hp4, high));
  EXPECT_GT(level(bp4, mid), 3.0 * level(bp4, low));
  EXPECT_GT(level(bp4, mid), 3.0 * level(bp4, high));
  EXPECT_NEAR(level(off, low), level(off, high), 0.05 * level(off, low));
}

TEST(SynthVoice, NoiseAloneAndRingAlone) {
  // Full noise leaves only the noise; full ring leaves only the ring product.
  SynthRig noisy;
  noisy.synth.p(kNoiseVol).set(1.0f);
  noisy.synth.p(kVcfType).set(1.0f);  // filter off: the mix as it is
  noisy.on(0, 60);
  noisy.render(4096);
  EXPECT_GT(rmsOf(noisy.channel(0)), 0.05);
  const FZSynth* v = noisy.synth.voice(0);
  EXPECT_EQ(v->signal(fzk::kSigLevel1).value, 0.0f);
  EXPECT_EQ(v->signal(fzk::kSigLevel2).value, 0.0f);

  SynthRig ring;
  ring.synth.p(kOscRing).set(1.0f);
  ring.synth.p(kOsc2Wave).set(1.0f);  // "off": a silent second oscillator silences the ring product
  ring.synth.p(kVcfType).set(1.0f);
  ring.on(0, 60);
  ring.render(4096);
  EXPECT_EQ(rmsOf(ring.channel(0)), 0.0);
}

TEST(SynthVoice, GlideFromTheGlideKeyInTwiceGlideSquaredSeconds) {
  SynthRig rig;
  rig.synth.p(kGlide).set(0.5f);
  rig.synth.p(kOsc1Wave).set(kSine);
  rig.synth.p(kOsc2Wave).set(kSine);
  rig.on(0, 69, 0.8f, 57);  // from 220 Hz to 440 Hz
  rig.render(256);
  FZSynth* v = rig.synth.voice(0);
  EXPECT_GT(v->glideRatio, 0.5f);
  EXPECT_LT(v->glideRatio, 0.51f);
  rig.render(256 * 84);  // 0.4925 s in all
  EXPECT_LT(v->glideRatio, 1.0f);
  rig.render(512);
  EXPECT_EQ(v->glideRatio, 1.0f);
  EXPECT_EQ(v->glideMultiplier, 1.0f);
  // It started an octave low.
  std::vector<float> start = rig.channel(0);
  start.resize(4410);
  EXPECT_NEAR(pitchOf(start), 230.0, 15.0);
  rig.render(22050);
  EXPECT_NEAR(pitchOf(rig.channel(0, 25000)), 440.0, 3.0);

  SynthRig none;
  none.on(0, 69, 0.8f, 57);  // Glide 0: the new pitch at once
  none.render(256);
  EXPECT_EQ(none.synth.voice(0)->glideRatio, 1.0f);
}

TEST(SynthVoice, LegatoGlidesFromTheOldPitch) {
  SynthRig rig;
  rig.synth.p(kGlide).set(0.3f);
  AudioEventRef on = rig.on(0, 60);
  rig.render(2048);
  rig.engine.putUpdateEvent(rig.engine.getTime(), on, 72, 0.8f, 1.0f, 0.5f);
  rig.render(256);
  FZSynth* v = rig.synth.voice(0);
  EXPECT_EQ(v->key, 72);
  EXPECT_EQ(v->glideKey, 60);
  EXPECT_GT(v->glideRatio, 0.5f);  // an octave below, one step into the glide
  EXPECT_LT(v->glideRatio, 0.52f);
}

TEST(SynthVoice, PitchBendAnOctaveAndWithin4410Samples) {
  SynthRig rig;
  rig.synth.p(kPitch).set(1.0f);  // the interval default is 12 half tones
  rig.on(0, 69);
  rig.render(256);
  FZSynth* v = rig.synth.voice(0);
  const float base = v->osc1.oscFreq * static_cast<float>(v->osc1.tableLength) / 44100.0f;
  EXPECT_FLOAT_EQ(v->signal(fzk::kSigInc1).value, 2.0f * base);

  // The first bend after a long pause reaches its position within 0.1 s.
  rig.render(44100);
  rig.synth.p(kPitch).set(0.5f);
  rig.render(4096);
  EXPECT_NE(v->bend.current, v->bend.target);
  rig.render(512);
  EXPECT_EQ(v->bend.current, 0.5f);
  EXPECT_EQ(v->signal(fzk::kSigInc1).value, base);
}

TEST(SynthVoice, CutoffChangeIsSmoothed) {
  SynthRig rig;
  rig.on(0, 60);
  rig.render(64 * 256);  // 256 control steps since the note start
  FZSynth* v = rig.synth.voice(0);
  rig.synth.p(kVcfCutOff).set(0.25f);
  rig.render(256);
  EXPECT_GT(v->cutoff.current, 0.25f);
  EXPECT_LT(v->cutoff.current, 0.75f);
  EXPECT_EQ(v->cutoff.stepsLeft, 256 - 4);
}

TEST(SynthVoice, LowQualityHoldsEachStepInsteadOfRamping) {
  for (int quality : {4, 10}) {
    SynthRig rig;
    rig.on(0, 60);
    rig.render(2048, quality);  // into the decay: the amplitude falls every step
    const FZSynth* v = rig.synth.voice(0);
    const std::vector<float> records = fenz::test::recordsOf(*v, 32);  // the last block: 256 frames
    const float* rec = records.data();
    // Last control step of the block: 8 records of 8 gains each.
    const float* step = rec + 24 * fzk::kRecordLen;
    const float first = step[fzk::kOffGain0], last = step[7 * fzk::kRecordLen + fzk::kOffGain0 + 7];
    if (quality < 6) {
      EXPECT_EQ(first, last);
      EXPECT_EQ(first, v->signal(fzk::kSigGain0).previous);  // one step late
    } else {
      EXPECT_GT(first, last);
      EXPECT_NEAR(last, v->signal(fzk::kSigGain0).value, 1e-5f);  // float steps sum to the new value
    }
  }
}

// A new note must compute its variables even though the engine has cleared every flag since
// the parameters were last set.
TEST(SynthVoiceFaults, NewNoteComputesItsVariablesAfterTheFlagsWereCleared) {
  SynthRig rig;
  rig.synth.p(kVcfType).set(1.0f);
  rig.synth.p(kOsc1Wave).set(kSine);
  rig.synth.p(kOscFM).set(0.5f);
  rig.render(256);  // flags cleared; no voice has seen the values yet
  ASSERT_FALSE(rig.synth.p(kVcfType).changed);
  rig.on(rig.engine.getTime(), 60);
  rig.render(256);
  const FZSynth* v = rig.synth.voice(0);
  EXPECT_EQ(v->filter.vars[VCF::kVarType], 7.0f);
  EXPECT_EQ(v->osc1.table->getWaveIdx(), 3);
  EXPECT_FLOAT_EQ(v->signal(fzk::kSigFm).value,
                  static_cast<float>(v->osc2.tableLength) * 11000.0f / 44100.0f * 0.25f);
  // And the flags the note start set are cleared with the block, as for any change.
  EXPECT_FALSE(rig.synth.p(kVcfType).changed);
}

// With the 256-frame raster the engine's cancel fade renders 128 frames: half a control step.
TEST(SynthVoiceFaults, HalfAControlStepRendersTheStartOfAFreshStep) {
  LoneVoice a(256), b(256);
  for (LoneVoice* lv : {&a, &b}) lv->start(60);
  std::vector<float> bufA(512, 0.0f), bufB(512, 0.0f);
  a.block(bufA.data());
  b.block(bufB.data());
  a.set(kSynthVolume, 0.2f);  // a change the fade's step must pick up
  b.set(kSynthVolume, 0.2f);
  std::fill(bufA.begin(), bufA.end(), 0.0f);
  std::fill(bufB.begin(), bufB.end(), 0.0f);
  a.block(bufA.data(), 128);
  b.block(bufB.data(), 256);
  for (size_t i = 0; i < 256; ++i) ASSERT_EQ(bufA[i], bufB[i]) << i;
  for (size_t i = 256; i < 512; ++i) ASSERT_EQ(bufA[i], 0.0f) << i;  // nothing beyond the 128 frames
  EXPECT_EQ(a.voice.getSampleCount(), 384);
}

TEST(SynthVoiceFaults, CancelFadeWithThe256Raster) {
  SynthRig rig(256, 8);
  rig.engine.setMaxVoicesActive(1);
  rig.on(0, 60);
  rig.render(2048);
  rig.on(rig.engine.getTime(), 64);  // takes the place of the first: a 128-frame fade
  rig.render(512);
  allFinite(rig.mix);
  EXPECT_EQ(rig.engine.countActiveVoices(), 1);
  EXPECT_EQ(rig.engine.eventsInUse(), 1);
}

TEST(SynthVoice, NoiseSeedIsTheLow32BitsOfTheStartTime) {
  LoneVoice lv;
  lv.start(60, 0.8f, (1LL << 32) + 77);
  EXPECT_EQ(lv.voice.noiseSeed, 77u);
  // Two notes started at the same time make the same noise.
  LoneVoice a, b;
  for (LoneVoice* x : {&a, &b}) {
    x->set(kNoiseVol, 1.0f);
    x->start(60, 0.8f, 4096);
  }
  std::vector<float> ba(512, 0.0f), bb(512, 0.0f);
  a.block(ba.data());
  b.block(bb.data());
  EXPECT_EQ(ba, bb);
  EXPECT_GT(rmsOf(ba), 0.0);
}

TEST(SynthVoice, SustainChangesReachTheEnvelopesOnlyWhileHeld) {
  LoneVoice lv;
  lv.start(60);
  std::vector<float> buf(512);
  for (int i = 0; i < 300; ++i) lv.block(buf.data());  // decay over: level at sustain 0.2
  EXPECT_NEAR(lv.voice.env1.output, 0.2f, 1e-4f);
  lv.set(kEnv1Sustain, 0.6f);
  lv.block(buf.data());
  EXPECT_FLOAT_EQ(lv.voice.env1.output, 0.6f);
  lv.voice.startOffPhase();
  lv.block(buf.data(), 256, true);
  const float releasing = lv.voice.env1.output;
  lv.set(kEnv1Sustain, 1.0f);
  lv.block(buf.data(), 256, true);
  EXPECT_LT(lv.voice.env1.output, releasing);
}

TEST(SynthVoice, GroupIsFilledOnceAndSharedByAllVoices) {
  fenz::test::TestSynthInstrument synth(4, 64);
  AudioParamGroup& g = synth.program->group(0);
  EXPECT_EQ(g.getNumParams(), kNumParams);
  EXPECT_STREQ(g.getName(), kGroupName);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(synth.voice(i)->params, &g);
  // The bank was built from it, so every stored program speaks the same vocabulary.
  EXPECT_STREQ(synth.getBank()->program(1).group(0).param(kVcfCutOff).name, "VcfCutOff");
  EXPECT_EQ(synth.getBank()->program(1).group(0).param(kVcfCutOff).defaultValue, 1.0f);
  EXPECT_EQ(voiceParam(kVcfCutOff), 0.75f);
  EXPECT_TRUE(FZSynth::tableInit);
  EXPECT_EQ(FZSynth::pmodTable[50000], 1.0f);
}

// Osc1Pitch +24 on the top keys steps more than a whole 64-sample level per sample; so do bend
// and LFO on lower keys. The phase must stay inside the level.
TEST(SynthVoiceFaults, Osc1PhaseStaysInTheLevelOnTheTopKeys) {
  struct Case { int key; float bend; float lfo; };
  const Case cases[] = {{125, 0.5f, 0.0f}, {127, 0.5f, 0.0f}, {110, 1.0f, 1.0f}};
  for (const Case& c : cases) {
    LoneVoice lv;
    lv.set(kOsc1Pitch, 1.0f);
    lv.set(kPitch, c.bend);
    lv.set(kLfo1Osc1Mod, c.lfo);
    lv.set(kLfo1Wave, 0.5f);  // "sqr": a full swing at once
    lv.set(kLfo1Frequence, 1.0f);
    lv.start(c.key);
    std::vector<float> buf(512);
    float maxInc = 0.0f;
    for (int b = 0; b < 40; ++b) {
      lv.block(buf.data());
      maxInc = std::max(maxInc, lv.voice.signal(fzk::kSigInc1).value);
      const float ph = lv.voice.osc1.state[VCO::kStatePhase];
      ASSERT_GE(ph, 0.0f) << c.key;
      ASSERT_LT(ph, static_cast<float>(lv.voice.osc1.tableLength)) << "key " << c.key << " block " << b;
    }
    EXPECT_GT(maxInc, static_cast<float>(lv.voice.osc1.tableLength)) << "key " << c.key;
  }
}
