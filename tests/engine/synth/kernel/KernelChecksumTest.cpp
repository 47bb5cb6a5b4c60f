// Render regressions of the voice and its kernel: fixed notes of several sounds, compared with
// checksums of the float output recorded from the straightforward scalar kernel. The kernel may
// be reorganised for speed (several voices at once, vector registers), but every sample must
// stay bit for bit what it was. A deliberate change of sound records new numbers on purpose.

#include <gtest/gtest.h>

#include <algorithm>
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <vector>

#include "engine/synth/instrument/InstrumentTestKit.h"
#include "engine/synth/master/FZMasterParams.h"
#include "engine/synth/voice/FZSynthParams.h"
#include "engine/synth/voice/VoiceTestKit.h"

using namespace fzsynth;
using fenz::test::checksumOf;

namespace {

struct Setting {
  int param;
  float value;
};

// Each sound exercises a different part of the kernel.
struct Sound {
  const char* name;
  std::vector<Setting> settings;
};

constexpr float wave(int i) {
  return static_cast<float>(i) / 19.0f;
}
constexpr float type(int i) {
  return static_cast<float>(i) / 7.0f;
}

const std::vector<Sound>& sounds() {
  static const std::vector<Sound> s = {
      {"default", {}},
      {"pulse LP4 resonant",
       {{kOsc1Wave, wave(1)},
        {kOsc1PW, 0.3f},
        {kLfo1PW1Mod, 0.4f},
        {kLfo1Frequence, 0.3f},
        {kVcfCutOff, 0.45f},
        {kVcfResonance, 0.7f},
        {kVcfEnvelope, 0.85f},
        {kEnv2Decay, 0.3f}}},
      {"FM ring noise HP2",
       {{kOsc1Wave, wave(3)},
        {kOsc2Wave, wave(2)},
        {kOsc2Pitch, 31.0f / 48.0f},
        {kOscFM, 0.35f},
        {kOscRing, 0.4f},
        {kNoiseVol, 0.3f},
        {kVcfType, type(3)},
        {kVcfCutOff, 0.3f},
        {kVcfResonance, 0.3f},
        {kLfo2FMMod, 0.5f},
        {kLfo2Frequence, 0.4f}}},
      {"BP4 vibrato",
       {{kOsc1Wave, wave(0)},
        {kOsc2Wave, wave(5)},
        {kVcfType, type(4)},
        {kVcfCutOff, 0.55f},
        {kVcfResonance, 0.5f},
        {kLfo1Osc1Mod, 0.2f},
        {kLfo1Osc2Mod, 0.15f},
        {kLfo1Frequence, 0.35f},
        {kLfo1AmpMod, 0.3f},
        {kLfo1PanMod, 0.5f},
        {kEnv3Osc2Mod, 0.3f},
        {kEnv3Decay, 0.2f}}},
      {"LP2 key tracking",
       {{kOsc1Wave, wave(4)},
        {kVcfType, type(1)},
        {kVcfKeytrack, 0.5f},
        {kVcfVelocity, 0.6f},
        {kLfo2CutOffMod, 0.6f},
        {kLfo2Frequence, 0.5f},
        {kLfo2Wave, 0.25f},
        {kVcfResonance, 0.9f}}},
      {"LPv1 bright",
       {{kOsc1Wave, wave(7)},
        {kOsc2Wave, wave(9)},
        {kVcfType, type(6)},
        {kVcfCutOff, 0.6f},
        {kVcfResonance, 0.8f},
        {kOscMix, 0.3f},
        {kEnv1Attack, 0.2f},
        {kEnv1Release, 0.2f}}},
      {"filter off, noise",
       {{kOsc1Wave, wave(11)},
        {kOsc2Wave, wave(13)},
        {kVcfType, type(7)},
        {kNoiseVol, 0.6f},
        {kEnv3NoiseMod, 0.5f},
        {kLfo2NoiseMod, 0.3f},
        {kLfo2OscMixMod, 0.4f},
        {kSynthPan, 0.3f}}},
      {"BP2 detuned saws",
       {{kOsc2Detune, 0.6f}, {kVcfType, type(5)}, {kVcfCutOff, 0.5f}, {kVcfResonance, 0.4f}, {kOscMix, 0.6f}}},
      {"HP4 glide",
       {{kOsc1Wave, wave(1)},
        {kOsc1PW, 0.12f},
        {kVcfType, type(2)},
        {kVcfCutOff, 0.2f},
        {kGlide, 0.4f},
        {kPitch, 0.8f},
        {kPitchBendInterval, 0.4f}}},
  };
  return s;
}

void apply(AudioParamGroup& g, const Sound& s) {
  for (const Setting& x : s.settings) g.param(x.param).set(x.value);
}

// One voice stepped by hand: held for a while, a pitch-bend and cutoff change, then released.
uint64_t loneVoiceChecksum(const Sound& s, int raster, int quality) {
  fenz::test::LoneVoice lv(raster);
  apply(lv.group, s);
  lv.start(57, 0.9f, 12345);
  std::vector<float> buf(512, 0.0f);
  uint64_t h = checksumOf(nullptr, 0);
  double peak = 0.0;
  for (int b = 0; b < 80; ++b) {
    std::fill(buf.begin(), buf.end(), 0.0f);
    if (b == 30) lv.set(kVcfCutOff, 0.65f);
    if (b == 40) lv.set(kPitch, 0.3f);
    if (b == 50) lv.voice.startOffPhase();
    lv.block(buf.data(), 256, b >= 50, quality);
    h = checksumOf(buf.data(), buf.size(), h);
    for (float v : buf) peak = std::max(peak, static_cast<double>(std::fabs(v)));
  }
  EXPECT_GT(peak, 0.01) << "the sound must be heard for its checksum to mean anything";
  return h;
}

// A chord and a phrase through the instrument and the engine (master chain neutral but for the
// soft clip), so voices render side by side and start in the middle of blocks.
uint64_t instrumentChecksum(const Sound& s, int raster) {
  fenz::test::InstrumentRig rig(raster, 128, 32);
  apply(rig.synth.getProgram()->group(0), s);
  rig.p(1, fzmaster::kDelayMix).set(0.0f);
  const short chord[] = {45, 52, 57, 60, 64, 69, 72, 76};
  AudioEventRef refs[8];
  for (int i = 0; i < 8; ++i) refs[i] = rig.on(64 * i, chord[i], 0.5f + 0.05f * static_cast<float>(i));
  for (int i = 0; i < 8; ++i) rig.off(20000 + 640 * i, refs[i]);
  for (int i = 0; i < 12; ++i) {
    AudioEventRef r = rig.on(30000 + 3000 * i, static_cast<short>(60 + (i * 5) % 12), 0.7f);
    rig.off(31500 + 3000 * i, r);
  }
  rig.render(90112, 256);
  EXPECT_GT(fenz::test::rmsOf(rig.mix), 0.005);
  return checksumOf(rig.mix.data(), rig.mix.size());
}

struct Reference {
  uint64_t lone64, lone256, loneLowQuality, instrument64, instrument256;
};

// Recorded from the scalar kernel, one voice at a time.
const Reference kReference[] = {
    {0x3282df49780aa6ffull, 0xd27c4d3015f2b71bull, 0xd99f6e628dcc36c3ull, 0x70de89b3f1b09373ull,
     0xf9f5b9bf8c0dc9c7ull},  // default
    {0x1600d74ad8867fe3ull, 0x6a4f528d6b302ebbull, 0x8cc6a62893dec06full, 0xac5bf041ba7bad1full,
     0xf9d6149632d4baa3ull},  // pulse LP4 resonant
    {0xcd77a66a73a7afb3ull, 0x0ab314ea03118fd7ull, 0x6d1a4f156b1a00c3ull, 0x5a93b5476a48ec4bull,
     0x5bfcbe89ea3c466full},  // FM ring noise HP2
    {0xf281fa53b9ccc064ull, 0x523d13dbc919ead0ull, 0x552e79ca815ff200ull, 0xe2e4b4ef80697c20ull,
     0xaa8719cc5201846full},  // BP4 vibrato
    {0x36e754369dd10c9bull, 0x6883ea7bad2bb9a7ull, 0xaed80ff16d254e2full, 0x8d983c15bf46c19full,
     0x47cd75b741a1a197ull},  // LP2 key tracking
    {0x7f6a10746d8c7af7ull, 0xff12680fe7a61093ull, 0x5a13b3bfcf084797ull, 0xdc7b53d9e548fa37ull,
     0x9967fa25b214b147ull},  // LPv1 bright
    {0x71c5d05c793f6c76ull, 0x0d00705cad3542c1ull, 0x01a1d0e9613586a0ull, 0x053c7e9f5021ef93ull,
     0xbd103abeabc92a60ull},  // filter off, noise
    {0x3e66aea31da5cce3ull, 0xc1d2ab6c756b47c7ull, 0x4a97d62ae84fb1c7ull, 0x222a2db7c5549fe3ull,
     0xad91c8b91a9be8dbull},  // BP2 detuned saws
    {0x34d30b4c6b1e6a13ull, 0xb0db9446c92e34ffull, 0xb8becb08d69dbd53ull, 0xcdddd56d81ea9fafull,
     0x1b9ee923af754cb7ull},  // HP4 glide
};

}  // namespace

TEST(KernelChecksum, SoundsRenderBitForBitAsRecorded) {
  const std::vector<Sound>& all = sounds();
  const bool record = std::size(kReference) != all.size();
  for (size_t i = 0; i < all.size(); ++i) {
    SCOPED_TRACE(all[i].name);
    const Reference got{loneVoiceChecksum(all[i], 64, 10), loneVoiceChecksum(all[i], 256, 10),
                        loneVoiceChecksum(all[i], 64, 4), instrumentChecksum(all[i], 64),
                        instrumentChecksum(all[i], 256)};
    if (record) {
      std::printf("    {0x%016" PRIx64 "ull, 0x%016" PRIx64 "ull, 0x%016" PRIx64 "ull, 0x%016" PRIx64
                  "ull, 0x%016" PRIx64 "ull},  // %s\n",
                  got.lone64, got.lone256, got.loneLowQuality, got.instrument64, got.instrument256, all[i].name);
      continue;
    }
    const Reference& want = kReference[i];
    EXPECT_EQ(got.lone64, want.lone64);
    EXPECT_EQ(got.lone256, want.lone256);
    EXPECT_EQ(got.loneLowQuality, want.loneLowQuality);
    EXPECT_EQ(got.instrument64, want.instrument64);
    EXPECT_EQ(got.instrument256, want.instrument256);
  }
  EXPECT_FALSE(record) << "no reference for every sound: record the numbers printed above";
}
