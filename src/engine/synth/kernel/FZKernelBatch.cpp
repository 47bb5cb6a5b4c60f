/*
 * Queues the voices' kernel jobs and renders them on flush, grouping neighbours that can share
 * lanes and giving the rest to the scalar renderer. The queue copies only the job's pointers and
 * settings, so the steps, tables and state slots behind them must stay valid and untouched until
 * the flush. Each render loads the state from those slots and writes it back at the end.
 */
#include "engine/synth/kernel/FZKernelBatch.h"

#include <cassert>

#include "engine/synth/kernel/FZControlSteps.h"

namespace fzk {

// A capacity below 1 becomes 1, so add has a free slot after its flush.
KernelBatch::KernelBatch(int capacity_, const float* buffer, size_t floats)
    : jobs(std::make_unique<KernelJob[]>(static_cast<size_t>(capacity_ > 0 ? capacity_ : 1))),
      capacity(capacity_ > 0 ? capacity_ : 1),
      begin(buffer),
      end(buffer + floats) {}

void KernelBatch::add(const KernelJob& job) {
  if (count == capacity) flush();
  assert(!*job.pending && "a voice queues one job at a time");
  jobs[static_cast<size_t>(count++)] = job;
  *job.pending = true;
}

// The lane renderer takes these six fields from the first job for the whole group; tables, lengths
// and state may differ per lane.
bool laneCompatible(const KernelJob& a, const KernelJob& b) {
  return a.out == b.out && a.passes == b.passes && a.passesPerStep == b.passesPerStep && a.ramp == b.ramp &&
         a.filterMode == b.filterMode && a.pulse == b.pulse;
}

void KernelBatch::flush() {
  const LanePath path = lanePath();
  const KernelJob* group[kMaxLanes];
  int i = 0;
  while (i < count) {
    int n = 1;
    group[0] = &jobs[static_cast<size_t>(i)];
    // A mode outside the eight (which no filter setting produces) and empty jobs run on their own.
    const bool lanes = group[0]->passes > 0 && group[0]->filterMode >= 0 && group[0]->filterMode < kNumFilterModes;
    // Only neighbours join, so no job overtakes another: modes LP4, LP4, HP4, LP4 render as groups
    // of 2, 1 and 1.
    if (lanes)
      while (n < kMaxLanes && i + n < count && laneCompatible(*group[0], jobs[static_cast<size_t>(i + n)])) {
        group[n] = &jobs[static_cast<size_t>(i + n)];
        ++n;
      }
    if (n == 1)
      renderJob(*group[0]);
    else
      renderJobLanes(path, group, n);
    for (int k = 0; k < n; ++k) *group[k]->pending = false;
    i += n;
  }
  count = 0;
}

KernelState loadKernelState(const KernelJob& job) {
  KernelState s;
  s.noiseSeed = *job.noiseSeed;
  s.osc1 = {job.osc1Table, job.osc1Length, *job.osc1Phase};
  s.osc2 = {job.osc2Table, job.osc2Length, *job.osc2Phase};
  s.pulse = job.pulse;
  s.filterMode = job.filterMode;
  s.filter = loadLadder(job.filterMemories);
  return s;
}

void storeKernelState(const KernelState& s, const KernelJob& job) {
  *job.noiseSeed = s.noiseSeed;
  *job.osc1Phase = s.osc1.phase;
  *job.osc2Phase = s.osc2.phase;
  storeLadder(s.filter, job.filterMemories);
}

void renderJob(const KernelJob& job) {
  // Returns before any pointer is read, so an empty job leaves the voice's state as it was.
  if (job.passes <= 0) return;
  KernelState s = loadKernelState(job);
  // Each record is expanded from its step just before its pass reads it.
  const int perStep = job.passesPerStep > 0 ? job.passesPerStep : 1;
  const float* step = job.steps;
  float c[kNumSignals];
  alignas(16) float rec[kRecordLen];
  float* out = job.out;
  for (int p = 0; p < job.passes; ++p, out += 2 * kPass) {
    if (p % perStep == 0) {
      // With 8 passes per step, passes 0 to 7 use the first step and pass 8 moves to the second.
      if (p > 0) step += kStepLen;
      for (int k = 0; k < kNumSignals; ++k) c[k] = step[kStepStart + k];
    }
    expandRecord(step, c, job.ramp, rec);
    renderPass(s, out, rec);
  }
  storeKernelState(s, job);
}

}  // namespace fzk
