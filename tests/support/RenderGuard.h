#pragma once
// Test-only guard: any malloc, calloc, realloc or free (and so any operator new or delete) made
// while the calling thread is inside a fenz::RenderScope is a fault. By default the process
// prints the fault and aborts, which fails the test that caused it; a test that plants an
// allocation on purpose switches to counting instead.

#include <cstdint>

namespace fenz::test {

class RenderGuard {
 public:
  static uint64_t violations();
  static void setAbortOnViolation(bool abortOnViolation);

  // Counts instead of aborting for the life of the object.
  class Counting {
   public:
    Counting() { setAbortOnViolation(false); }
    ~Counting() { setAbortOnViolation(true); }
    Counting(const Counting&) = delete;
    Counting& operator=(const Counting&) = delete;
  };
};

}  // namespace fenz::test
