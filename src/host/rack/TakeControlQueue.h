#pragma once
// Controller and pitch-bend changes made on the render thread (MIDI controllers applied by the
// loop-work hook) while a MIDI take records. Adding a sequencer event takes an element from the
// sequencer pools, whose lock the render thread must never take, so the render thread only queues
// the change here; a drain thread of this object adds the queued changes to the take every few
// milliseconds while the take records, and the end of the take adds what is left.
//
// Every change carries the number of the take it belongs to: one queued just as a take ends, after
// its last drain, is dropped by the next take's drain instead of landing in a part that may be
// gone.

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

#include "common/FixedRing.h"

struct SeqPart;

namespace fenz {

class TakeControlQueue {
 public:
  struct Change {
    int64_t pos = 0;  // frames from the take's start
    SeqPart* part = nullptr;
    float value = 0.0f;  // the controller value 0..1, or the bend −1..1
    int controller = 0;
    int group = 0;
    int param = 0;
    uint32_t take = 0;
    bool pitchBend = false;
  };
  static constexpr size_t kCapacity = 1024;

  // add puts one change into its take (off the render thread, the engine lock not held).
  explicit TakeControlQueue(std::function<void(const Change&)> add);
  ~TakeControlQueue();
  TakeControlQueue(const TakeControlQueue&) = delete;
  TakeControlQueue& operator=(const TakeControlQueue&) = delete;

  // Any thread, the render thread included: no lock, no allocation. False when the queue is full;
  // the change is dropped and counted.
  bool push(const Change& c);
  // Adds every queued change of take; changes of other takes are dropped.
  void flush(uint32_t take);
  // A thread that flushes take every few milliseconds until stopDrain (which joins it).
  void startDrain(uint32_t take);
  void stopDrain();
  // Changes dropped since the last call.
  uint64_t takeDropped() { return dropped_.exchange(0, std::memory_order_relaxed); }

 private:
  std::function<void(const Change&)> add_;
  std::unique_ptr<FixedRing<Change, kCapacity>> ring_;
  std::atomic<uint64_t> dropped_{0};

  std::mutex drainMutex_;
  std::condition_variable drainWake_;
  bool drainStop_ = false;
  std::thread drain_;
};

}  // namespace fenz
