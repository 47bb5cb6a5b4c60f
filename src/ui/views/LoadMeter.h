#pragma once
// The processor-load measurement of the load view: the process's processor time over the wall
// time since the last measurement, and a filtered load that follows it by a fifth per step.

#include <sys/time.h>

namespace fenz::ui {

struct LoadMeter {
  timeval time{};   // wall clock at the last measurement
  timeval ptime{};  // the process's user + system time then
  double pct = 0.0;
  double filt = 0.0;
};

timeval wallClockNow();
timeval processCpuTimeNow();

// Starts measuring from these times, load 0.
void loadMeterStart(LoadMeter& m, timeval wall, timeval cpu);
// One measurement at these times: pct = processor seconds / wall seconds since the last one (0
// when no wall time has passed), filt = 0.8 filt + 0.2 pct; the times are kept for the next.
void loadMeterUpdate(LoadMeter& m, timeval wall, timeval cpu);

}  // namespace fenz::ui
