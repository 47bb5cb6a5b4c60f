/*
 * Computes the voice's lookup tables entry by entry, from an index to a position 0..1 and on to
 * the curve's value. The cf and res curves are polynomials in the same cutoff angle, so entries
 * with equal index belong together.
 */
#include "engine/synth/voice/FZSynthTables.h"

#include <cmath>
#include <numbers>

namespace fzsynth {

namespace {
float position(int i) { return static_cast<float>(i) / kLookupScale; }
}  // namespace

// The exponential curve favours low cutoffs: position 0 gives 0, 0.5 only about 0.237, and 1 gives
// pi, half the sample rate.
float cutoffAngle(int i) {
  const float x = position(i);
  const float f = (std::pow(150.0f, x) - 1.0f) / 149.0f * 0.5f;
  return static_cast<float>(2.0 * static_cast<double>(f) * std::numbers::pi);
}

float cfEntry(int i) {
  const float w = cutoffAngle(i);
  return 0.9892f * w - 0.4342f * w * w + 0.1381f * w * w * w - 0.0202f * w * w * w * w;
}

float resEntry(int i) {
  const float w = cutoffAngle(i);
  return 1.0029f + 0.0526f * w - 0.0926f * w * w + 0.0218f * w * w * w;
}

float cfOldEntry(int i) { return 1.14f * std::pow(2.0f, position(i)) - 1.13f; }

float pmodEntry(int i) { return std::pow(2.0f, 2.0f * position(i) - 1.0f); }

void fillLookupTables(float* cf, float* res, float* cfOld, float* pmod) {
  for (int i = 0; i < kLookupSize; ++i) {
    cf[i] = cfEntry(i);
    res[i] = resEntry(i);
    cfOld[i] = cfOldEntry(i);
    pmod[i] = pmodEntry(i);
  }
}

}  // namespace fzsynth
