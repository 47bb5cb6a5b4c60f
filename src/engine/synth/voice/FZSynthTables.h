#pragma once
// The voice's four exponential lookup tables, indexed by a value 0..1 scaled to 0..100000, so no
// power function runs per control step.

namespace fzsynth {

constexpr int kLookupSize = 100001;
constexpr float kLookupScale = 100000.0f;

// Fills the four tables (each kLookupSize floats):
//  cf:    tuned one-pole coefficient of the ladder for the cutoff angle w
//  res:   resonance compensation for w
//  cfOld: coefficient of the "LPv1" filter
//  pmod:  pitch factor 2^(2x - 1), 0.5 at x = 0, 1 at 0.5, 2 at 1
void fillLookupTables(float* cf, float* res, float* cfOld, float* pmod);

// Entry i of each table; fillLookupTables uses exactly these.
float cutoffAngle(int i);  // 2 pi f, f = (150^x - 1) / 149 * 0.5, x = i / 100000
float cfEntry(int i);
float resEntry(int i);
float cfOldEntry(int i);
float pmodEntry(int i);

// Index of a value 0..1 (truncated; limited to 0..100000, NaN gives 0).
inline int lookupIndex(float x) {
  const float s = x * kLookupScale;
  if (!(s > 0.0f)) return 0;
  if (s >= kLookupScale) return kLookupSize - 1;
  return static_cast<int>(s);
}

}  // namespace fzsynth
