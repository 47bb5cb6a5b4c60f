/*
 * Turns control signals into runs of 8 samples for the kernel, or packs them as one step record
 * the kernel can ramp itself. The Interpol functions share expand and return the pointer after
 * what they wrote, so calls can be chained through one buffer. They move each knot's running value
 * on when ramping, while AudioKnotWriteStep leaves the knots untouched.
 */
#include "engine/synth/voice/AudioKnot.h"

#include "engine/synth/kernel/FZControlSteps.h"

namespace {
// Writes 8 values of k at the given stride; ramps advance before each write, so after one raster
// of samples the signal stands exactly at its new value.
inline void expand(AudioKnot* k, float* out, int stride, bool ramp) {
  if (ramp) {
    // From 0 to 1 over a raster of 64 the increment is 1/64: the first call writes 1/64 to 8/64
    // and stores 0.125, and the eighth ends at 1.
    float c = k->current;
    const float inc = k->increment;
    for (int i = 0; i < 8; ++i) {
      c += inc;
      out[i * stride] = c;
    }
    k->current = c;
  } else {
    const float c = k->current;
    for (int i = 0; i < 8; ++i) out[i * stride] = c;
  }
}
}  // namespace

float* AudioKnotInterpol2(AudioKnot* a, AudioKnot* b, float* out, int quality) {
  const bool ramp = quality >= kAudioKnotRampQuality;
  expand(a, out, 1, ramp);
  expand(b, out + 8, 1, ramp);
  return out + 16;
}

float* AudioKnotInterpol2i(AudioKnot* a, AudioKnot* b, float* out, int quality) {
  const bool ramp = quality >= kAudioKnotRampQuality;
  expand(a, out, 2, ramp);
  expand(b, out + 1, 2, ramp);
  return out + 16;
}

float* AudioKnotInterpol3(AudioKnot* a, AudioKnot* b, AudioKnot* c, float* out, int quality) {
  const bool ramp = quality >= kAudioKnotRampQuality;
  expand(a, out, 1, ramp);
  expand(b, out + 8, 1, ramp);
  expand(c, out + 16, 1, ramp);
  return out + 24;
}

float* AudioKnotWriteStep(const AudioKnot* k, float* step) {
  using namespace fzk;
  // Clears the whole record first, so slots that hold neither a start nor an increment don't keep
  // values from an earlier block.
  for (int s = 0; s < kStepLen; ++s) step[s] = 0.0f;
  for (int s = 0; s < kNumSignals; ++s) {
    step[kStepStart + s] = k[s].current;
    step[kStepIncrement + s] = k[s].increment;
  }
  return step + kStepLen;
}

float* AudioKnotExpandRecords(AudioKnot* k, int records, float* out, int quality) {
  using namespace fzk;
  const bool ramp = quality >= kAudioKnotRampQuality;
  float step[kStepLen];
  AudioKnotWriteStep(k, step);
  float c[kNumSignals];
  for (int s = 0; s < kNumSignals; ++s) c[s] = step[kStepStart + s];
  for (int r = 0; r < records; ++r, out += kRecordLen) expandRecord(step, c, ramp, out);
  // Hands the running values back, so a further call continues the ramps where this one stopped.
  for (int s = 0; s < kNumSignals; ++s) k[s].current = c[s];
  return out;
}
