/*
 * Reduces one channel of samples to single figures for offset, level, peak, pitch and fade time.
 * Pitch goes through stages: pitchTrack cuts windows, estimatePitch finds the period in each, and
 * steadyPitchOf settles them on one pitch with the help of centsFromPitchClass and median. Nothing
 * is kept between calls, and empty input gives 0 or no pitch.
 */
#include "SoundAnalysis.h"

#include <algorithm>
#include <cmath>

namespace fenz::soundcheck {

double meanOf(std::span<const float> x) {
  if (x.empty()) return 0.0;
  double sum = 0.0;
  for (float v : x) sum += v;
  return sum / static_cast<double>(x.size());
}

double rmsOf(std::span<const float> x) {
  if (x.empty()) return 0.0;
  double sum = 0.0;
  for (float v : x) sum += static_cast<double>(v) * v;
  return std::sqrt(sum / static_cast<double>(x.size()));
}

double peakOf(std::span<const float> x) {
  double p = 0.0;
  for (float v : x) p = std::max(p, std::fabs(static_cast<double>(v)));
  return p;
}

double decibels(double ratio) {
  // The cut-off 1e-10 is itself -200 dB, so the result has no jump there and a ratio of 0 never
  // reaches the logarithm.
  return ratio > 1e-10 ? 20.0 * std::log10(ratio) : -200.0;
}

double median(std::vector<double> values) {
  if (values.empty()) return 0.0;
  const size_t mid = values.size() / 2;
  // Everything before mid is now no larger than values[mid] but still unsorted, so an even count
  // takes the largest of that part as its lower middle: {4, 1, 3, 2} gives 3 and 2, hence 2.5.
  std::nth_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(mid), values.end());
  if (values.size() % 2) return values[mid];
  const double upper = values[mid];
  const double lower = *std::max_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(mid));
  return 0.5 * (lower + upper);
}

namespace {

// The normalized square difference at every lag from 0 to maxLag: 1 where the signal repeats
// exactly after that lag, 0 where it is unrelated, -1 where it repeats inverted.
std::vector<double> normalizedSquareDifference(const std::vector<double>& x, size_t maxLag) {
  std::vector<double> n(maxLag + 1, 0.0);
  for (size_t lag = 0; lag <= maxLag && lag < x.size(); ++lag) {
    // The energy covers just the pairs compared at this lag, so the shrinking overlap does not by
    // itself lower the value. Silence has no energy and gets 0, which later yields no peak.
    double acf = 0.0, energy = 0.0;
    for (size_t j = 0; j + lag < x.size(); ++j) {
      acf += x[j] * x[j + lag];
      energy += x[j] * x[j] + x[j + lag] * x[j + lag];
    }
    n[lag] = energy > 0.0 ? 2.0 * acf / energy : 0.0;
  }
  return n;
}

}  // namespace

PitchEstimate estimatePitch(std::span<const float> x, double rate, double minHz, double maxHz) {
  PitchEstimate e;
  if (x.size() < 4 || !(rate > 0.0) || !(minHz > 0.0) || !(maxHz > minHz)) return e;
  const double mean = meanOf(x);
  std::vector<double> centred(x.begin(), x.end());
  for (double& v : centred) v -= mean;
  // At 44,100 Hz a range of 45 to 5000 Hz gives lags 8 to 981, provided the span has at least 1962
  // samples.
  const size_t minLag = std::max<size_t>(2, static_cast<size_t>(rate / maxHz));
  // A lag longer than half the span is compared over too few samples to be trusted.
  const size_t maxLag = std::min(static_cast<size_t>(rate / minHz) + 1, x.size() / 2);
  if (maxLag <= minLag + 1) return e;
  const std::vector<double> n = normalizedSquareDifference(centred, maxLag);

  // The best value of each positive lobe after the correlation first turns negative.
  struct Peak {
    size_t lag;
    double value;
  };
  std::vector<Peak> peaks;
  // Any signal resembles itself when hardly shifted, so the lobe that starts at lag 0 says nothing
  // about the period and is skipped.
  size_t lag = 1;
  while (lag < maxLag && n[lag] > 0.0) ++lag;
  while (lag < maxLag) {
    while (lag < maxLag && n[lag] <= 0.0) ++lag;
    Peak best{lag, -1.0};
    while (lag < maxLag && n[lag] > 0.0) {
      if (n[lag] > best.value) best = {lag, n[lag]};
      ++lag;
    }
    // Lags from 2 to maxLag - 1 have both neighbours inside n, which the parabola below reads.
    if (best.value > 0.0 && best.lag >= minLag && best.lag < maxLag) peaks.push_back(best);
  }
  if (peaks.empty()) return e;
  double highest = 0.0;
  for (const Peak& p : peaks) highest = std::max(highest, p.value);
  // With peaks of 0.95 at lag 100 and 0.99 at lag 200 the bar is 0.891, so lag 100 wins. The
  // highest peak itself passes, so the search cannot come back empty.
  const Peak chosen =
      *std::find_if(peaks.begin(), peaks.end(), [&](const Peak& p) { return p.value >= 0.9 * highest; });

  // A parabola through the peak and its neighbours places it between samples.
  const double a = n[chosen.lag - 1], b = n[chosen.lag], c = n[chosen.lag + 1];
  const double denom = a - 2.0 * b + c;
  // Neighbours 0.8 and 0.9 around 1.0 give -0.1 / -0.3 / 2, a shift of 0.17 towards the larger
  // one. A flat or hollow triple has no top and stays on the whole lag.
  const double shift = denom < 0.0 ? std::clamp(0.5 * (a - c) / denom, -0.5, 0.5) : 0.0;
  e.hz = rate / (static_cast<double>(chosen.lag) + shift);
  e.clarity = b - 0.25 * (a - c) * shift;
  return e;
}

double loudestRmsOf(std::span<const float> x, size_t window) {
  if (window == 0 || x.size() <= window) return rmsOf(x);
  const size_t hop = std::max<size_t>(1, window / 4);
  double best = 0.0;
  for (size_t start = 0; start + window <= x.size(); start += hop)
    best = std::max(best, rmsOf(x.subspan(start, window)));
  return best;
}

std::vector<PitchEstimate> pitchTrack(std::span<const float> x, double rate, size_t window, int count, double minHz,
                                      double maxHz) {
  std::vector<PitchEstimate> track;
  if (count <= 0 || window == 0 || x.size() < window) return track;
  const size_t room = x.size() - window;
  for (int i = 0; i < count; ++i) {
    // The last window ends on the last sample; multiplying before dividing keeps the spacing even.
    // Windows overlap when x is short.
    const size_t start = count > 1 ? room * static_cast<size_t>(i) / static_cast<size_t>(count - 1) : 0;
    track.push_back(estimatePitch(x.subspan(start, window), rate, minHz, maxHz));
  }
  return track;
}

PitchEstimate steadyPitchOf(const std::vector<PitchEstimate>& track, double minClarity, double maxSpreadCents) {
  // Octaves apart count as the same pitch: a tone's period can come out an octave long where
  // its partials favour it, in one window and not the next.
  std::vector<double> cents, octaves;
  double ref = 0.0, lowest = 1.0;
  for (const PitchEstimate& e : track) {
    if (!(e.hz > 0.0) || e.clarity < minClarity) continue;
    // The first clear estimate is the reference for the rest; each is split into cents within the
    // octave and a whole number of octaves.
    if (ref == 0.0) ref = e.hz;
    const double c = centsFromPitchClass(e.hz, ref);
    cents.push_back(c);
    octaves.push_back(std::round((1200.0 * std::log2(e.hz / ref) - c) / 1200.0));
    lowest = std::min(lowest, e.clarity);
  }
  if (cents.size() < 2) return {};
  const double mid = median(cents);
  for (double c : cents)
    if (std::fabs(c - mid) > maxSpreadCents) return {};
  // Estimates of 262, 131 and 262 Hz all lie at 0 cents, in octaves 0, -1 and 0, so the result is
  // 131 Hz.
  const double lowestOctave = *std::min_element(octaves.begin(), octaves.end());
  return {ref * std::exp2((mid + 1200.0 * lowestOctave) / 1200.0), lowest};
}

double centsFromPitchClass(double hz, double refHz) {
  if (!(hz > 0.0) || !(refHz > 0.0)) return 0.0;
  const double cents = 1200.0 * std::log2(hz / refHz);
  // A fifth up is 702 cents, nearer to the octave above, and comes out as -498.
  return cents - 1200.0 * std::round(cents / 1200.0);
}

double secondsToSilence(std::span<const float> x, double rate, double silence, double windowSeconds) {
  const size_t window = std::max<size_t>(1, static_cast<size_t>(windowSeconds * rate + 0.5));
  size_t lastLoudEnd = 0;
  bool lastLoud = false;
  for (size_t start = 0; start + window <= x.size(); start += window) {
    lastLoud = rmsOf(x.subspan(start, window)) >= silence;
    // A later loud window moves the end on, so a quiet gap inside the release does not count as
    // silence. An incomplete window at the end of x is not looked at.
    if (lastLoud) lastLoudEnd = start + window;
  }
  return lastLoud ? -1.0 : static_cast<double>(lastLoudEnd) / rate;
}

}  // namespace fenz::soundcheck
