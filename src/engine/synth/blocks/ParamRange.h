#pragma once
// Parameter values come from patch texts and bank files and may lie outside 0..1 or be NaN.
// Every value that becomes a count, a table index or a choice passes through here first.

// v limited to 0..1; NaN gives 0.
inline float clampUnit(float v) {
  return v > 0.0f ? (v < 1.0f ? v : 1.0f) : 0.0f;
}

// The entry of a choice list of count entries that a value 0..1 names: floor(v * count), at most
// count - 1. Values below 0 (and NaN) name the first entry, values above 1 the last.
inline int choiceIndex(float v, int count) {
  if (!(v > 0.0f)) return 0;
  if (v >= 1.0f) return count - 1;
  const int i = static_cast<int>(v * static_cast<float>(count));  // truncation is floor for v >= 0
  return i < count - 1 ? i : count - 1;
}

// A table position truncated to an index and limited to 0..len - 1; NaN gives 0.
inline int tableIndex(float pos, int len) {
  if (!(pos > 0.0f)) return 0;
  if (pos >= static_cast<float>(len)) return len - 1;
  const int i = static_cast<int>(pos);
  return i < len - 1 ? i : len - 1;
}
