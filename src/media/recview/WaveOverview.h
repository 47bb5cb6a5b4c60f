#pragma once
// The waveform overview of an audio take: one (minimum, maximum) pair per point column, taken over
// every sample of the frames the column covers, all channels. Column 0 covers frame 0 alone and
// column k the frames after those of column k - 1 up to the integer part of k × framesPerStep, so
// a take of any length costs one line per column to draw. A column that covers no frame (a take
// shorter than the columns, or the columns past its end) is empty and is not drawn. A pure
// function, run once per take.

#include <cstdint>
#include <vector>

namespace fenz::media {

struct WaveOverview {
  struct Step {
    float min = 0.0f;
    float max = 0.0f;
    bool empty = true;
  };
  std::vector<Step> steps;
  double framesPerStep = 1.0;
  // Over the steps that cover frames; both 0 when none does.
  float min = 0.0f;
  float max = 0.0f;
  bool hasFrames() const { return covered > 0; }
  int covered = 0;  // steps that cover frames
};

// data holds frames × channels interleaved samples (null for none).
WaveOverview reduceWaveform(const float* data, int channels, int64_t frames, int steps);

// How far from the centre line the overview's loudest sample reaches: a half height of a points
// fits it when each sample is scaled by the answer; 0 when the take is silent or empty (then only
// the centre line is drawn).
double waveScale(const WaveOverview& overview, double halfHeight);

}  // namespace fenz::media
