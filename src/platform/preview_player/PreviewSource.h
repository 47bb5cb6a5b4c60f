#pragma once
// Where a preview's sound comes from: a file of the media folder today (PreviewFileSource), a
// stream from the network later. The preview player reads its source on a worker thread of its
// own, a block at a time, ahead of the render thread.

#include <cstdint>
#include <string>

namespace fenz {

struct PreviewRead {
  int64_t frames = 0;  // frames written; 0 with neither flag: nothing yet (a stream waiting for data)
  bool ended = false;  // the last frames: nothing comes after these
  std::string error;   // not empty: the source failed, and these are its last frames
};

class PreviewSource {
 public:
  virtual ~PreviewSource() = default;
  // Writes up to maxFrames frames of 44,100 Hz interleaved stereo (1.0 = full scale) into dest.
  // On the player's worker thread. A source that waits for data returns within about 0.1 s, so
  // a stop is never held up for long.
  virtual PreviewRead read(float* dest, int64_t maxFrames) = 0;
  // Asked from the main thread while read may be running on the worker: a source that waits for
  // data returns from read soon. A file has nothing to do.
  virtual void cancel() {}
  // The seconds it lasts, or a negative value when it cannot tell.
  virtual double durationSeconds() const { return -1.0; }
};

}  // namespace fenz
