#pragma once
// The output queue every MIDI service drains: a preallocated ring of three-byte messages that any
// thread pushes into without a lock or an allocation, and one consumer (the service's writer
// thread, its JACK process callback, or a test) empties. A full queue drops and counts, and so
// does the consumer for a message the system refused.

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
  // ---- the consumer's side, one thread
  bool pop(MidiOutMessage& m) {
    if (hasCarry_) {
      m = carry_;
      hasCarry_ = false;
      return true;
    }
    return ring_.pop(m);
  }
  // Offers the messages in order until write (bool(const MidiOutMessage&)) refuses one, as a full
  // JACK port buffer does: that one is kept and offered first next time, never lost.
  template <class Write>
  void drain(Write&& write) {
    if (hasCarry_ && !write(carry_)) return;
    hasCarry_ = false;
    while (ring_.pop(carry_)) {
      if (write(carry_)) continue;
      hasCarry_ = true;
      return;
    }
  }
  // A message taken that could not be delivered (the system refused it).
  void countDropped() { dropped_.fetch_add(1, std::memory_order_relaxed); }

  uint64_t dropped() const { return dropped_.load(std::memory_order_relaxed); }

 private:
  FixedRing<MidiOutMessage, kCapacity> ring_;
  std::atomic<uint64_t> dropped_{0};
  MidiOutMessage carry_;  // the consumer's: refused by the writer, first next time
  bool hasCarry_ = false;
};

}  // namespace fenz
