#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "common/RenderThread.h"
#include "VoiceTestKit.h"

using namespace fzsynth;
using fenz::test::LoneVoice;

namespace {

// What the voice must keep whatever the settings: finite output within a bound, phases inside
// their levels, finite filter memories and signals.
void checkVoice(const FZSynth& v, const std::vector<float>& buf, const char* what) {
  for (size_t i = 0; i < buf.size(); ++i) {
    ASSERT_TRUE(std::isfinite(buf[i])) << what << " sample " << i;
    ASSERT_LT(std::fabs(buf[i]), 256.0f) << what << " sample " << i;
  }
  const float ph1 = v.osc1.state[VCO::kStatePhase], ph2 = v.osc2.state[VCO::kStatePhase];
  ASSERT_GE(ph1, 0.0f) << what;
  ASSERT_LT(ph1, static_cast<float>(v.osc1.tableLength)) << what;
  ASSERT_GE(ph2, 0.0f) << what;
  ASSERT_LT(ph2, static_cast<float>(v.osc2.tableLength)) << what;
  for (int i = 0; i < 8; ++i) ASSERT_TRUE(std::isfinite(v.filter.state[i])) << what;
  for (int s = 0; s < fzk::kNumSignals; ++s) ASSERT_TRUE(std::isfinite(v.signal(s).value)) << what << " signal " << s;
}

// Bend and pitch modulation at their extremes: a fast square LFO swinging both ways, envelope 3
// and bend up, both oscillators pitched up two octaves.
void pushModulation(LoneVoice& lv, float bend) {
  lv.set(kPitch, bend);
  lv.set(kPitchBendInterval, 1.0f);
  lv.set(kOsc1Pitch, 1.0f);
  lv.set(kOsc2Pitch, 1.0f);
  lv.set(kLfo1Frequence, 1.0f);
  lv.set(kLfo1Wave, 0.5f);  // "sqr"
  lv.set(kLfo2Frequence, 1.0f);
  lv.set(kLfo2Wave, 0.5f);
  for (int m : {kLfo1Osc1Mod, kLfo1Osc2Mod, kLfo2Osc12Mod, kEnv3Osc1Mod, kEnv3Osc2Mod, kLfo1PW1Mod, kLfo2FMMod,
                kLfo2RingMod, kLfo2NoiseMod, kLfo1AmpMod, kLfo1PanMod, kLfo1CutOffMod, kLfo2CutOffMod})
    lv.set(m, 1.0f);
}

std::vector<float> valuesFor(int param) {
  std::vector<float> v = {0.0f, 0.01f, 0.25f, 0.5f, 0.75f, 0.99f, 1.0f};
  const int steps = kParamTable[param].steps;
  for (int k = 0; k < steps; ++k) v.push_back(static_cast<float>(k) / static_cast<float>(steps - 1));
  return v;
}

}  // namespace

TEST(SynthVoiceSweep, EveryParameterAtEveryKeyStaysFiniteBoundedAndInRange) {
  const int keys[] = {0, 21, 60, 108, 127};
  std::vector<float> buf(512);
  char what[128];
  for (int scene = 0; scene < 3; ++scene) {  // plain, modulation up, modulation with bend down
    for (int param = 0; param < kNumParams; ++param) {
      for (float value : valuesFor(param)) {
        for (int key : keys) {
          LoneVoice lv;
          if (scene > 0) pushModulation(lv, scene == 1 ? 1.0f : 0.0f);
          lv.set(param, value);
          std::snprintf(what, sizeof what, "scene %d %s = %g key %d", scene, kParamTable[param].name,
                        static_cast<double>(value), key);
          lv.start(key, 1.0f, 12345);
          for (int b = 0; b < 4; ++b) {
            std::fill(buf.begin(), buf.end(), 0.0f);
            {
              fenz::RenderScope render;  // an allocation while rendering aborts the test
              if (b == 3) lv.voice.startOffPhase();
              lv.block(buf.data(), 256, b == 3);
            }
            checkVoice(lv.voice, buf, what);
          }
          if (HasFatalFailure()) return;
        }
      }
    }
  }
}

// Values a damaged program text could carry are limited before they reach the voice.
TEST(SynthVoiceSweep, OutOfRangeValuesAreLimited) {
  std::vector<float> buf(512);
  for (float bad : {-1.0f, 2.0f, 1e30f, -1e30f, NAN}) {
    LoneVoice lv;
    for (int i = 0; i < kNumParams; ++i) lv.set(i, bad);
    lv.start(127, 1.0f, 777);
    for (int b = 0; b < 3; ++b) {
      std::fill(buf.begin(), buf.end(), 0.0f);
      {
        fenz::RenderScope render;
        lv.block(buf.data(), 256);
      }
      checkVoice(lv.voice, buf, "out of range");
    }
  }
}
