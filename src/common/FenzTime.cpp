/*
 * Adds and subtracts timevals in long long, then brings the microseconds back into range.
 */
#include "common/FenzTime.h"

namespace {
constexpr long long kMicros = 1000000;

// Moves whole seconds out of (or into) the microseconds so they lie in 0..999,999.
void normalise(timeval& out, long long sec, long long usec) {
  long long carry = usec / kMicros;
  usec -= carry * kMicros;
  // Division truncates toward zero, so a negative rest borrows a second: 3.2 s minus 1.9 s arrives
  // as 2 s and -700,000 and leaves as 1 s and 300,000.
  if (usec < 0) {
    usec += kMicros;
    --carry;
  }
  out.tv_sec = static_cast<time_t>(sec + carry);
  out.tv_usec = static_cast<suseconds_t>(usec);
}
}  // namespace

void FenzTimevalAdd(timeval& out, const timeval& a, const timeval& b) {
  normalise(out, static_cast<long long>(a.tv_sec) + b.tv_sec, static_cast<long long>(a.tv_usec) + b.tv_usec);
}

void FenzTimevalDiff(timeval& out, const timeval& a, const timeval& b) {
  normalise(out, static_cast<long long>(b.tv_sec) - a.tv_sec, static_cast<long long>(b.tv_usec) - a.tv_usec);
}
