#pragma once
// One control signal of a voice: computed once per control step and expanded into a linear ramp
// of 8 samples at a time for the kernel. Below render quality 6 the ramp is replaced by the
// value of the step before, held (one step late, but cheaper and free of zipper arithmetic).

struct AudioKnot {
  bool first = false;      // the next step starts from its own value instead of ramping
  float value = 0.0f;      // value of the current control step
  float previous = 0.0f;   // value of the step before
  float raster = 64.0f;    // samples per control step
  float increment = 0.0f;  // per sample
  float current = 0.0f;    // the ramp's start; the kernel runs the ramp from it

  // A new step: keep the old value as previous, take v, and prepare the ramp from the step's
  // start (its own value after a note start, else the previous value) to v over one raster.
  void step(float v) {
    previous = value;
    value = v;
    const float start = first ? value : previous;
    increment = (value - start) / raster;
    current = start;
    first = false;
  }
};

constexpr int kAudioKnotRampQuality = 6;  // from this render quality on, signals ramp

// 8 values of a, then 8 of b; returns out + 16.
float* AudioKnotInterpol2(AudioKnot* a, AudioKnot* b, float* out, int quality);
// The same values interleaved: a0, b0, a1, b1, ...; returns out + 16.
float* AudioKnotInterpol2i(AudioKnot* a, AudioKnot* b, float* out, int quality);
// 8 of a, 8 of b, 8 of c; returns out + 24.
float* AudioKnotInterpol3(AudioKnot* a, AudioKnot* b, AudioKnot* c, float* out, int quality);

// The voice's thirteen signals (indices of fzk::Signal) as one control step for the kernel
// (FZControlSteps.h): each one's running value and increment. Returns step + fzk::kStepLen.
float* AudioKnotWriteStep(const AudioKnot* signals, float* step);

// The records of `records` passes for the thirteen signals, laid out as FZSynthCalcKernel reads
// them: exactly what the Interpol calls above write record by record, and what the kernel
// computes from the step AudioKnotWriteStep writes. Returns out + 104 × records.
float* AudioKnotExpandRecords(AudioKnot* signals, int records, float* out, int quality);
