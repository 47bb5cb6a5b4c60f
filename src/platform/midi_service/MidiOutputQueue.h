#pragma once
// The output queue every MIDI service drains: a preallocated ring of three-byte messages that any
// thread pushes into without a lock or an allocation, and one consumer (the service's writer
// thread, its JACK process callback, or a test) empties. A full queue drops and counts.

#include <atomic>
#include <cstdint>

#include "common/FixedRing.h"
#include "platform/midi_service/MidiService.h"

namespace fenz {

class MidiOutputQueue {
 public:
  // About five seconds of a dense controller stream at the render rate.
  static constexpr size_t kCapacity = 4096;

  bool push(const MidiOutMessage& m) {
    if (ring_.push(m)) return true;
    dropped_.fetch_add(1, std::memory_order_relaxed);
    return false;
  }
  bool pop(MidiOutMessage& m) { return ring_.pop(m); }
  uint64_t dropped() const { return dropped_.load(std::memory_order_relaxed); }

 private:
  FixedRing<MidiOutMessage, kCapacity> ring_;
  std::atomic<uint64_t> dropped_{0};
};

}  // namespace fenz
