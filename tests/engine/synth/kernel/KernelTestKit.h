#pragma once
// Helpers for kernel tests: control records built signal by signal, and small tables.

#include <cmath>
#include <numbers>
#include <utility>
#include <vector>

#include "engine/synth/kernel/FZSignalLayout.h"
#include "engine/synth/kernel/FZSynthCalcKernel.h"

namespace fenz::test {

// Records of constant signals; set() writes one signal into every sample of every record.
struct Records {
  explicit Records(int passes_) : passes(passes_), data(static_cast<size_t>(passes_) * fzk::kRecordLen, 0.0f) {}
  Records& set(int offset, float v) {
    for (int p = 0; p < passes; ++p)
      for (int i = 0; i < fzk::kPass; ++i) data[static_cast<size_t>(p * fzk::kRecordLen + offset + i)] = v;
    return *this;
  }
  Records& filter(float g, float r) {
    for (int p = 0; p < passes; ++p)
      for (int i = 0; i < fzk::kPass; ++i) {
        data[static_cast<size_t>(p * fzk::kRecordLen + fzk::kOffFilter + 2 * i)] = g;
        data[static_cast<size_t>(p * fzk::kRecordLen + fzk::kOffFilter + 2 * i + 1)] = r;
      }
    return *this;
  }
  const float* get() const { return data.data(); }
  int passes;
  std::vector<float> data;
};

inline std::vector<float> sineTable(int n) {
  std::vector<float> t(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i)
    t[static_cast<size_t>(i)] = static_cast<float>(std::sin(2.0 * std::numbers::pi * i / n));
  return t;
}

// A saw rising from -1 to just below 1 over the table.
inline std::vector<float> sawTable(int n) {
  std::vector<float> t(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) t[static_cast<size_t>(i)] = -1.0f + 2.0f * static_cast<float>(i) / static_cast<float>(n);
  return t;
}

// Channel c of a block-layout buffer, in time order.
inline std::vector<float> channel(const std::vector<float>& buf, int c) {
  std::vector<float> out;
  for (size_t b = 0; b + 16 <= buf.size(); b += 16)
    for (int i = 0; i < 8; ++i) out.push_back(buf[b + static_cast<size_t>(c * 8 + i)]);
  return out;
}

inline double rms(const std::vector<float>& x, size_t from = 0) {
  double s = 0.0;
  for (size_t i = from; i < x.size(); ++i) s += static_cast<double>(x[i]) * x[i];
  return x.size() > from ? std::sqrt(s / static_cast<double>(x.size() - from)) : 0.0;
}

// The voice's operator slots as the kernel sees them.
struct KernelSlots {
  KernelSlots(std::vector<float> t1, std::vector<float> t2) : table1(std::move(t1)), table2(std::move(t2)) {
    ptr1 = table1.data();
    ptr2 = table2.data();
    osc1Vars[0] = static_cast<float>(table1.size());
    osc2Vars[0] = static_cast<float>(table2.size());
  }
  void run(float* out, int passes, const float* signals) {
    FZSynthCalcKernel(out, passes, signals, &seed, osc1Vars, &phase1, &ptr1, osc2Vars, &phase2, &ptr2, filterVars,
                      memories, nullptr);
  }
  std::vector<float> table1, table2;
  float* ptr1;
  float* ptr2;
  float osc1Vars[2] = {0.0f, 0.0f};  // length, pulse flag
  float osc2Vars[2] = {0.0f, 0.0f};
  float phase1 = 0.0f, phase2 = 0.0f;
  float filterVars[2] = {0.0f, 7.0f};  // feedback factor (unused here), type
  float memories[8] = {};
  int seed = 0;
};

}  // namespace fenz::test
