#pragma once
// The measurements a sound designer checks a factory sound by, as pure functions of one channel
// of samples (full scale 1): offset, level, peak, the fundamental, and how soon a release fades.

#include <cstddef>
#include <span>
#include <vector>

namespace fenz::soundcheck {

// The mean of the samples: the offset the signal carries (0 for an empty span).
double meanOf(std::span<const float> x);
// Root mean square level (0 for an empty span).
double rmsOf(std::span<const float> x);
// The largest magnitude.
double peakOf(std::span<const float> x);

// 20 log10 of an amplitude ratio; -inf dB is clamped to -200.
double decibels(double ratio);
// The middle value (the mean of the two middle ones for an even count); 0 when empty.
double median(std::vector<double> values);

struct PitchEstimate {
  double hz = 0.0;       // 0 when no period was found
  double clarity = 0.0;  // normalized correlation at the period: near 1 for a steady tone
};

// The fundamental between minHz and maxHz by the normalized square difference of the signal
// with itself: the first lag whose correlation comes within 10 % of the best one, refined by a
// parabola. The first lag, not the best one, so a tone with strong octave partials is not read
// an octave low; the offset is removed first, so it cannot pull the estimate.
PitchEstimate estimatePitch(std::span<const float> x, double rate, double minHz, double maxHz);

// RMS of the loudest stretch of `window` samples (hops of a quarter window): the level a
// listener hears of a sound that swells or fades, where the mean over the whole would mislead.
double loudestRmsOf(std::span<const float> x, size_t window);

// Pitch estimates of `count` windows of `window` samples spread evenly over x.
std::vector<PitchEstimate> pitchTrack(std::span<const float> x, double rate, size_t window, int count, double minHz,
                                      double maxHz);

// The pitch a track holds: the median of its clear estimates (clarity at least minClarity) when
// there are at least two and every one lies within maxSpreadCents of it, octaves apart counting
// as the same; hz 0 when the pitch moves or is unclear (a siren, vibrato, an arpeggio, noise).
// It is given in the lowest octave found, the longest period; its clarity is the lowest used.
PitchEstimate steadyPitchOf(const std::vector<PitchEstimate>& track, double minClarity, double maxSpreadCents);

// Cents from hz to the nearest octave of refHz, in -600..600: how far a tone is from being a C
// when refHz is a C, whatever octave it sounds in.
double centsFromPitchClass(double hz, double refHz);

// Seconds from the start until the level (RMS over windows of windowSeconds) falls below
// silence and stays there; -1 when the last window is still above it (no decay within x).
double secondsToSilence(std::span<const float> x, double rate, double silence, double windowSeconds);

}  // namespace fenz::soundcheck
