/*
 * Compares the process's CPU time with elapsed time over a cycle of render callbacks and turns the
 * ratio into a cut, a restore or nothing. tick keeps the previous stamps and the reduced state,
 * and voiceLimitAfter turns its answer into a voice limit.
 */
#include "host/audio/LoadGovernor.h"

#include <sys/resource.h>

#include <ctime>

#include "common/FenzTime.h"

namespace {

double seconds(const timeval& t) {
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1000000.0;
}

}  // namespace

LoadStamps SystemLoadClock::read() {
  LoadStamps s;
  // Elapsed time must not jump with the time of day, so the wall stamp is the monotonic clock.
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  s.wall.tv_sec = now.tv_sec;
  s.wall.tv_usec = static_cast<suseconds_t>(now.tv_nsec / 1000);
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  FenzTimevalAdd(s.cpu, usage.ru_utime, usage.ru_stime);
  return s;
}

LoadGovernor::LoadGovernor(LoadClock* clock) : clock_(clock ? clock : &systemClock_) {}

LoadGovernor::Action LoadGovernor::tick() {
  if (!started_) {
    last_ = clock_->read();
    started_ = true;
    return Action::None;
  }
  if (++counter_ < kCycle) return Action::None;
  counter_ = 0;

  const LoadStamps now = clock_->read();
  timeval wall{}, cpu{};
  FenzTimevalDiff(wall, last_.wall, now.wall);
  FenzTimevalDiff(cpu, last_.cpu, now.cpu);
  last_ = now;
  const double w = seconds(wall);
  if (!(w > 0.0)) return Action::None;  // a clock that did not move measures nothing
  // CPU time adds up over the threads of the process, so two threads busy for the whole interval
  // give 2.0.
  const double load = seconds(cpu) / w;
  lastLoad_ = load;

  if (reduced_ == 0) {
    if (load > kCutLoad) {
      reduced_ = 1;
      return Action::Cut;
    }
    return Action::None;
  }
  // Between the thresholds nothing changes: a load of 0.6 neither starts a cut nor lifts one,
  // which keeps the limit from flipping back and forth.
  if (load < kRestoreLoad) {
    reduced_ = 0;
    return Action::Restore;
  }
  ++reduced_;
  return Action::None;
}

int LoadGovernor::voiceLimitAfter(Action a, int currentLimit) {
  switch (a) {
    case Action::Cut:
      savedVoiceLimit_ = currentLimit;
      return kReducedVoices;
    case Action::Restore:
      // tick gives Restore only after a Cut, so the saved limit has been set by then if each
      // action is passed on.
      return savedVoiceLimit_;
    case Action::None:
      break;
  }
  return currentLimit;
}
