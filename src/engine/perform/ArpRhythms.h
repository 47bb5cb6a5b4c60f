/*
 * Constant timing data in which the steps of each rhythm join without gaps or overlaps, the last
 * one ending at total, where the pattern can repeat.
 */
#pragma once
// The arpeggiator's ten rhythms: each step's position, length and velocity factor, in steps.

struct ArpRhythmStep {
  float position, length, velocity;
};

// Only the first count entries of steps are real; the rest are zero and must not be played.
struct ArpRhythm {
  int count;
  ArpRhythmStep steps[6];
  float total;
};

inline constexpr int kNumArpRhythms = 10;

// Rows 0 to 5 have even velocity; rows 6 to 9 accent with 1.5 against 0.5.
inline constexpr ArpRhythm kArpRhythms[kNumArpRhythms] = {
    {2, {{0, 0.5f, 1}, {0.5f, 0.5f, 1}}, 1},
    {3, {{0, 1, 1}, {1, 0.5f, 1}, {1.5f, 0.5f, 1}}, 2},
    {5, {{0, 1, 1}, {1, 0.5f, 1}, {1.5f, 0.5f, 1}, {2, 0.5f, 1}, {2.5f, 0.5f, 1}}, 3},
    {6, {{0, 1.5f, 1}, {1.5f, 0.5f, 1}, {2, 0.5f, 1}, {2.5f, 0.5f, 1}, {3, 0.5f, 1}, {3.5f, 0.5f, 1}}, 4},
    {4, {{0, 1.5f, 1}, {1.5f, 1.5f, 1}, {3, 0.5f, 1}, {3.5f, 0.5f, 1}}, 4},
    {5, {{0, 1, 1}, {1, 0.5f, 1}, {1.5f, 1, 1}, {2.5f, 1, 1}, {3.5f, 0.5f, 1}}, 4},
    {2, {{0, 0.5f, 1.5f}, {0.5f, 0.5f, 0.5f}}, 1},
    {6, {{0, 0.5f, 1.5f}, {0.5f, 0.5f, 0.5f}, {1, 0.5f, 0.5f}, {1.5f, 0.5f, 1.5f}, {2, 0.5f, 0.5f}, {2.5f, 0.5f, 0.5f}}, 3},
    {4, {{0, 0.5f, 1.5f}, {0.5f, 0.5f, 0.5f}, {1, 0.5f, 0.5f}, {1.5f, 0.5f, 0.5f}}, 2},
    {6, {{0, 0.5f, 1.5f}, {0.5f, 0.5f, 0.5f}, {1, 0.5f, 0.5f}, {1.5f, 0.5f, 0.5f}, {2, 0.5f, 0.5f}, {2.5f, 0.5f, 0.5f}}, 3},
};
