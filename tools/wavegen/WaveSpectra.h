#pragma once
// The harmonic recipe of each of the twenty waves, in the order of the oscillator's choice list.
// A wave is sum over k of amplitude(k) × sin(2π k t + phase(k)) for t over one cycle; each level
// of a wave file keeps the harmonics up to its own limit, so the files are band-limited by
// construction.

namespace wavegen {

struct Harmonic {
  double amplitude;
  double phase;  // radians
};

// Harmonic k (1, 2, ...) of wave w (0..19).
Harmonic harmonicOf(int wave, int k);

// The four classic shapes keep their textbook amplitude (the saw rises from -1 to +1 over the
// cycle, which the oscillator's pulse-from-two-saws relies on); every other wave is scaled so
// that each level peaks at exactly 1. Wave 19 ("off") is silent.
bool isPeakNormalised(int wave);

const char* waveName(int wave);

}  // namespace wavegen
