#pragma once
// What the recording view tells its owner (the tape panel): a tap at a position, and the loop's
// new bounds while a handle is dragged. Both are frame offsets from the start of the data shown.

#include <cstdint>

class RecViewListener {
 public:
  virtual ~RecViewListener() = default;
  virtual void positionAt(int64_t frame) = 0;
  virtual void loopChangedLeft(int64_t left, int64_t right) = 0;
};
