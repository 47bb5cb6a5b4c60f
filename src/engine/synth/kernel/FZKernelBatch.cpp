/*
 * Queues voice jobs in a fixed array and renders them in order, sending runs of matching
 * neighbours to the lane renderer and lone jobs to the scalar one. A job points into its voice's
 * state, which is read at render time, so that state must stay untouched while the pending flag is
 * set. A flush clears the flags and empties the queue.
 */
#include "engine/synth/kernel/FZKernelBatch.h"

#include <cassert>

namespace fzk {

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

namespace {
bool sameLanes(const KernelJob& a, const KernelJob& b) {
  return a.out == b.out && a.passes == b.passes && a.filterMode == b.filterMode;
}
}  // namespace

void KernelBatch::flush() {
  const KernelJob* group[kMaxLanes];
  int i = 0;
  // Only neighbours merge, which keeps the queue order: ten matching jobs render as a group of
  // eight, then one of two.
  while (i < count) {
    int n = 1;
    group[0] = &jobs[static_cast<size_t>(i)];
    // Filter "OFF" has no chain to share; it runs on its own.
    if (group[0]->filterMode != kModeOff && group[0]->passes > 0)
      while (n < kMaxLanes && i + n < count && sameLanes(*group[0], jobs[static_cast<size_t>(i + n)])) {
        group[n] = &jobs[static_cast<size_t>(i + n)];
        ++n;
      }
    if (n == 1)
      renderJob(*group[0]);
    else
      renderJobLanes(group, n);
    for (int k = 0; k < n; ++k) *group[k]->pending = false;
    i += n;
  }
  count = 0;
}

void renderJob(const KernelJob& job) {
  // Phases, seed and memories stay as they were; flush still clears the flag.
  if (job.passes <= 0) return;
  KernelState s;
  s.noiseSeed = *job.noiseSeed;
  s.osc1 = {job.osc1Table, job.osc1Length, *job.osc1Phase};
  s.osc2 = {job.osc2Table, job.osc2Length, *job.osc2Phase};
  s.pulse = job.pulse;
  s.filterMode = job.filterMode;
  s.filter = loadLadder(job.filterMemories);
  renderPasses(s, job.out, job.passes, job.signals);
  *job.noiseSeed = s.noiseSeed;
  *job.osc1Phase = s.osc1.phase;
  *job.osc2Phase = s.osc2.phase;
  storeLadder(s.filter, job.filterMemories);
}

}  // namespace fzk
