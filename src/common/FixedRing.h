#pragma once
// A bounded queue of fixed slots, allocated with the object, that any number of threads push into
// and pop from without a lock or an allocation (the sequence-numbered ring of D. Vyukov). It is how
// values leave the render thread and the MIDI threads: a push never blocks, and a full ring refuses
// the value, which the caller drops and counts.
//
// Each slot carries a sequence number that says whether it is free for the push of this lap or
// filled for the pop of this lap. A pusher preempted between claiming a slot and filling it holds
// back the pops behind it until it finishes, so a pop may find the ring empty for that moment even
// though later pushes have returned; nothing is lost, the next pop takes them.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <type_traits>

namespace fenz {

template <class T, size_t N>
class FixedRing {
  static_assert(N >= 2 && (N & (N - 1)) == 0, "the capacity is a power of two");
  static_assert(std::is_trivially_copyable_v<T>, "slots are copied as plain values");

 public:
  static constexpr size_t kCapacity = N;

  FixedRing() {
    for (size_t i = 0; i < N; ++i) slots_[i].seq.store(i, std::memory_order_relaxed);
  }
  FixedRing(const FixedRing&) = delete;
  FixedRing& operator=(const FixedRing&) = delete;

  // False when the ring is full; the value is not stored.
  bool push(const T& value) {
    size_t pos = head_.load(std::memory_order_relaxed);
    for (;;) {
      Slot& s = slots_[pos & (N - 1)];
      const size_t seq = s.seq.load(std::memory_order_acquire);
      const auto dif = static_cast<std::intptr_t>(seq) - static_cast<std::intptr_t>(pos);
      if (dif == 0) {
        if (head_.compare_exchange_weak(pos, pos + 1, std::memory_order_relaxed)) {
          s.value = value;
          s.seq.store(pos + 1, std::memory_order_release);
          return true;
        }
      } else if (dif < 0) {
        return false;
      } else {
        pos = head_.load(std::memory_order_relaxed);
      }
    }
  }

  // False when nothing is ready.
  bool pop(T& out) {
    size_t pos = tail_.load(std::memory_order_relaxed);
    for (;;) {
      Slot& s = slots_[pos & (N - 1)];
      const size_t seq = s.seq.load(std::memory_order_acquire);
      const auto dif = static_cast<std::intptr_t>(seq) - static_cast<std::intptr_t>(pos + 1);
      if (dif == 0) {
        if (tail_.compare_exchange_weak(pos, pos + 1, std::memory_order_relaxed)) {
          out = s.value;
          s.seq.store(pos + N, std::memory_order_release);
          return true;
        }
      } else if (dif < 0) {
        return false;
      } else {
        pos = tail_.load(std::memory_order_relaxed);
      }
    }
  }

  // A snapshot for reports; exact only when no other thread is pushing or popping.
  size_t sizeApprox() const {
    const size_t h = head_.load(std::memory_order_acquire);
    const size_t t = tail_.load(std::memory_order_acquire);
    return h >= t ? h - t : 0;
  }

 private:
  struct Slot {
    std::atomic<size_t> seq;
    T value;
  };
  alignas(64) std::atomic<size_t> head_{0};
  alignas(64) std::atomic<size_t> tail_{0};
  alignas(64) Slot slots_[N];
};

}  // namespace fenz
