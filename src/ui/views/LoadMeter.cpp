/*
 * Samples wall and processor time and turns the differences between two samples into a load;
 * loadMeterStart has to set the first sample before loadMeterUpdate can measure from it.
 */
#include "ui/views/LoadMeter.h"

#include <sys/resource.h>

#include "common/FenzTime.h"

namespace fenz::ui {

namespace {
double seconds(const timeval& t) {
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) * 1e-6;
}
}  // namespace

timeval wallClockNow() {
  timeval t{};
  gettimeofday(&t, nullptr);
  return t;
}

timeval processCpuTimeNow() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  timeval t{};
  FenzTimevalAdd(t, u.ru_utime, u.ru_stime);
  return t;
}

void loadMeterStart(LoadMeter& m, timeval wall, timeval cpu) {
  m.time = wall;
  m.ptime = cpu;
  m.pct = m.filt = 0.0;
}

void loadMeterUpdate(LoadMeter& m, timeval wall, timeval cpu) {
  timeval dWall{}, dCpu{};
  FenzTimevalDiff(dWall, m.time, wall);
  FenzTimevalDiff(dCpu, m.ptime, cpu);
  const double w = seconds(dWall);
  // One processor second over two wall seconds gives 0.5, which moves a filtered load of 0 to 0.1.
  // RUSAGE_SELF sums all threads, so several busy cores can push this above 1.
  m.pct = w > 0.0 ? seconds(dCpu) / w : 0.0;
  m.filt = 0.8 * m.filt + 0.2 * m.pct;
  m.time = wall;
  m.ptime = cpu;
}

}  // namespace fenz::ui
