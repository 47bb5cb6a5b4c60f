#pragma once
// Scale tables for diatonic transposition. A scale is named by its flattest position a on the
// circle of fifths (position of pitch class p is 7p mod 12) and holds the seven pitch classes at
// positions a .. a + 6.

namespace Diatonic {

struct Tables {
  int cy5Map[12];         // circle-of-fifths position of each pitch class
  int step2note[12][7];   // scale a: its pitch classes, ascending
  int note2step[12][12];  // scale a: number of members <= p, minus one (-1 below the first)
};

constexpr Tables makeTables() {
  Tables t{};
  for (int p = 0; p < 12; ++p) t.cy5Map[p] = 7 * p % 12;
  for (int a = 0; a < 12; ++a) {
    int n = 0;
    for (int p = 0; p < 12; ++p) {
      const int rel = (t.cy5Map[p] - a + 12) % 12;
      if (rel <= 6) t.step2note[a][n++] = p;
      t.note2step[a][p] = n - 1;
    }
  }
  return t;
}

inline constexpr Tables kTables = makeTables();
inline constexpr const int (&cy5Map)[12] = kTables.cy5Map;
inline constexpr const int (&step2note)[12][7] = kTables.step2note;
inline constexpr const int (&note2step)[12][12] = kTables.note2step;

// Whether pitch class p belongs to scale a.
constexpr bool inScale(int a, int p) { return (cy5Map[p] - a + 12) % 12 <= 6; }

// Moves note within scale a by the scale steps from key low to key t (all non-negative).
// The caller checks that note and t belong to the scale.
int transpose(int a, int note, int t, int low);

}  // namespace Diatonic
