#pragma once
// Renders the kernels of several voices side by side. A voice's kernel is a few long chains of
// dependent operations per sample (the phases, the ladder filter), so a single voice leaves the
// processor waiting on each result; with the voices of a block queued here, the whole kernel of
// up to eight voices (SSE2) or sixteen (AVX2, where the processor has it) runs in the lanes of
// two registers, operation for operation as the scalar kernel does them, so every sample is bit
// for bit the same on every path. The lanes add their voices' samples into the buffer one voice
// after another in queue order, which keeps each sum in its original order.
//
// The instrument owns one batch for its voices; a voice queues its block (its control steps stay
// in its own buffer) and flushes the batch before it touches its kernel state again. The
// instrument flushes before its master chain reads the buffer. Nothing here allocates after
// construction.

#include <cstdint>
#include <memory>

#include "engine/synth/kernel/FZSynthCalcKernel.h"

namespace fzk {

// One voice's block: where it adds, its control steps (FZControlSteps.h), and its kernel state in
// place.
struct KernelJob {
  float* out = nullptr;
  int passes = 0;
  const float* steps = nullptr;
  int passesPerStep = 8;  // the event raster / 8
  bool ramp = true;       // render quality 6 and up: signals ramp within a step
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

// A job from the voice's operator slots, read as FZSynthCalcKernel reads them (steps unset).
KernelJob kernelJobFromSlots(float* out, int passes, uint32_t* noiseSeed, const float* osc1Vars, float* osc1Phase,
                             const float* const* osc1Table, const float* osc2Vars, float* osc2Phase,
                             const float* const* osc2Table, const float* filterVars, float* filterMemories);

// The job's kernel state read from its slots, and written back to them.
KernelState loadKernelState(const KernelJob& job);
void storeKernelState(const KernelState& s, const KernelJob& job);

// Renders one job with the scalar kernel.
void renderJob(const KernelJob& job);

// The instruction sets the lanes are compiled for: SSE2 is the baseline of every x86-64
// processor, AVX2 is taken where the processor has it. Both give the same bits.
enum class LanePath { kSse2, kAvx2 };
bool lanePathAvailable(LanePath path);
// The path batches take: the widest available, unless a test or benchmark chose one.
LanePath lanePath();
// Chooses the path of every batch from now on (one the processor does not have is ignored);
// returns the one it replaced.
LanePath setLanePath(LanePath path);
const char* lanePathName(LanePath path);

// The most jobs rendered side by side on any path.
inline constexpr int kMaxLanes = 16;
// Jobs that may share lanes: the same stretch of the buffer, length, step size, ramping, filter
// mode and oscillator 1 form.
bool laneCompatible(const KernelJob& a, const KernelJob& b);
// Renders n (1..kMaxLanes) compatible jobs in lanes on the given path, more than the path's
// width in groups one after another.
void renderJobLanes(LanePath path, const KernelJob* const* jobs, int n);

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
