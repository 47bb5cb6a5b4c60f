#pragma once
// One sample slot of a sample-player instrument: interleaved float frames that the creator owns,
// and the play window [start, end) a note plays (and loops).

#include <cstdint>

class Sample {
 public:
  float* data = nullptr;  // interleaved frames; null while the slot is empty
  int channels = 2;
  int64_t length = 0;  // frames in data
  int64_t start = 0;
  int64_t end = 0;
  int crossfadeLen = 2000;  // frames of the crossfade at the loop start
  int fadeInLen = 200;      // frames of the fade-in at the window's start while looping

  float* getData() const { return data; }
  int getChannels() const { return channels; }

  // Sets the play window, kept inside the sample: start to 0..length - 1 (0 for an empty
  // sample) and end to start..length. Loop points come from the interface and from files, so a
  // window that does not fit is pulled in rather than refused.
  void setStartEnd(long long start, long long end);
};
