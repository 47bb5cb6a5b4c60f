/*
 * Converts between tempo parameter and beats per minute, and averages tapped rates into a state
 * the caller keeps between taps.
 */
#include "app/screens/keys/TapTempo.h"

namespace fenz::keys {

float arpBpmOf(float param) {
  return param * 280.0f + 40.0f;
}

float arpBpmParamOf(float bpm) {
  return (bpm - 40.0f) / 280.0f;
}

std::optional<float> tapAt(TapTempo& state, double t, float param) {
  if (state.lastTap != -1.0 && t > state.lastTap) {
    const float rate = 60.0f / static_cast<float>(t - state.lastTap);
    if (rate >= kTapMinRate) {
      // From 180, a tap 0.5 s after the last (rate 120) gives 150, returned as about 0.393.
      float bpm = 0.5f * state.bpm + 0.5f * rate;
      if (bpm < kTapMinBpm) bpm = kTapMinBpm;
      if (bpm > kTapMaxBpm) bpm = kTapMaxBpm;
      state.bpm = bpm;
      state.lastTap = t;
      return arpBpmParamOf(bpm);
    }
  }
  state.lastTap = t;
  state.bpm = arpBpmOf(param);
  return std::nullopt;
}

}  // namespace fenz::keys
