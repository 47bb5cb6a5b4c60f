#include "media/recview/WaveOverview.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "media/recview/RecViewGeometry.h"

namespace fenz::media {

WaveOverview reduceWaveform(const float* data, int channels, int64_t frames, int steps) {
  WaveOverview o;
  const int n = std::max(steps, 0);
  o.steps.assign(static_cast<size_t>(n), {});
  o.framesPerStep = waveFramesPerStep(frames, n);
  if (!data || channels <= 0 || frames <= 0 || n == 0) return o;
  bool any = false;
  float lo = 0.0f, hi = 0.0f;
  int64_t cursor = 0;
  for (int k = 0; k < n; ++k) {
    // The column's position; columns from the take's end on cover nothing.
    const double pos = static_cast<double>(k) * o.framesPerStep;
    if (pos >= static_cast<double>(frames)) break;
    const int64_t last = std::min(static_cast<int64_t>(pos), frames - 1);
    if (cursor > last) continue;  // a take shorter than the columns leaves some empty
    // Samples that are no number do not count (every comparison with one is false).
    float smin = std::numeric_limits<float>::infinity();
    float smax = -std::numeric_limits<float>::infinity();
    for (const float *s = data + cursor * channels, *end = data + (last + 1) * channels; s < end; ++s) {
      if (*s < smin) smin = *s;
      if (*s > smax) smax = *s;
    }
    cursor = last + 1;
    if (smin > smax) continue;
    WaveOverview::Step& step = o.steps[static_cast<size_t>(k)];
    step = {smin, smax, false};
    ++o.covered;
    lo = any ? std::min(lo, smin) : smin;
    hi = any ? std::max(hi, smax) : smax;
    any = true;
  }
  o.min = lo;
  o.max = hi;
  return o;
}

double waveScale(const WaveOverview& overview, double halfHeight) {
  if (!overview.hasFrames()) return 0.0;
  const double peak = std::max(-static_cast<double>(overview.min), static_cast<double>(overview.max));
  return peak > 0.0 ? halfHeight / peak : 0.0;
}

}  // namespace fenz::media
