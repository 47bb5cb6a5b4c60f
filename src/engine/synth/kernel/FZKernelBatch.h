#pragma once
// Renders the kernels of several voices side by side. The ladder filter is one long chain of
// dependent operations per sample, so a single voice leaves the processor waiting on each result;
// with the voices of a block queued here, the filters of up to eight voices run together in the
// lanes of two SSE registers, operation for operation as the scalar kernel does them, so every
// sample is bit for bit the same. Jobs that add into the same stretch of the buffer are added
// pass by pass in the order they were queued, which keeps each sum in its original order.
//
// The instrument owns one batch for its voices; a voice queues its block (its control records
// stay in its own buffer) and flushes the batch before it touches its kernel state again. The
// instrument flushes before its master chain reads the buffer. Nothing here allocates after
// construction.

#include <cstdint>
#include <memory>

#include "engine/synth/kernel/FZSynthCalcKernel.h"

namespace fzk {

// One voice's block: where it adds, its records, and its kernel state in place.
struct KernelJob {
  float* out = nullptr;
  int passes = 0;
  const float* signals = nullptr;
  uint32_t* noiseSeed = nullptr;
  float* osc1Phase = nullptr;
  float* osc2Phase = nullptr;
  float* filterMemories = nullptr;  // 8 floats, the ladder's order
  const float* osc1Table = nullptr;
  const float* osc2Table = nullptr;
  int osc1Length = 0;
  int osc2Length = 0;
  bool pulse = false;
  int filterMode = kModeLP4;
  bool* pending = nullptr;  // the voice's flag, cleared once the job is rendered
};

// A job from the voice's operator slots, read as FZSynthCalcKernel reads them.
KernelJob kernelJobFromSlots(float* out, int passes, const float* signals, uint32_t* noiseSeed, const float* osc1Vars,
                             float* osc1Phase, const float* const* osc1Table, const float* osc2Vars, float* osc2Phase,
                             const float* const* osc2Table, const float* filterVars, float* filterMemories);

// Renders one job with the scalar kernel.
void renderJob(const KernelJob& job);
// Renders n (2..kMaxLanes) jobs that share out, passes and filter mode, in lanes.
void renderJobLanes(const KernelJob* const* jobs, int n);

inline constexpr int kMaxLanes = 8;

class KernelBatch {
 public:
  // capacity: the most jobs queued at once (one per voice); jobs may add into buffer[0, floats).
  KernelBatch(int capacity, const float* buffer, size_t floats);

  bool covers(const float* out, int passes) const {
    return out >= begin && out + 2 * kPass * static_cast<size_t>(passes) <= end;
  }
  // Queues a job (flushing first when full) and sets its pending flag.
  void add(const KernelJob& job);
  // Renders every queued job, in order.
  void flush();
  int queued() const { return count; }

 private:
  std::unique_ptr<KernelJob[]> jobs;
  int capacity;
  int count = 0;
  const float* begin;
  const float* end;
};

}  // namespace fzk
