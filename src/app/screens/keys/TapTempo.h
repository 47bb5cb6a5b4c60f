#pragma once
// Tap tempo: the first tap arms; each tap that follows within about 2.14 s (a rate of 28 taps a
// minute or more) moves the tempo halfway towards the tapped rate, clamped to 40..320 beats a
// minute. A slower tap arms again from the tempo the arpeggiator has.

#include <optional>

namespace fenz::keys {

inline constexpr float kTapMinRate = 28.0f;
inline constexpr float kTapMinBpm = 40.0f;
inline constexpr float kTapMaxBpm = 320.0f;

struct TapTempo {
  double lastTap = -1.0;  // seconds; -1: no tap yet
  float bpm = 0.0f;
};

// The arpeggiator's tempo parameter (ArpBpm, 0..1 for 40..320) as a tempo, and back.
float arpBpmOf(float param);
float arpBpmParamOf(float bpm);

// A tap at t seconds with the tempo parameter at `param` now: the new parameter value, or nothing
// when the tap only arms. A tap at or before the last one (the same touch seen twice, a clock
// stepped back) arms too instead of counting as an endless rate.
std::optional<float> tapAt(TapTempo& state, double t, float param);

}  // namespace fenz::keys
