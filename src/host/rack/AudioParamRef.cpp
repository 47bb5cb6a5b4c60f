/*
 * Packs a group and a parameter index into one float and unpacks it again, with range checks both
 * ways; the overload for a program only gathers its group sizes for the array version.
 */
#include "host/rack/AudioParamRef.h"

#include <cmath>

#include "engine/core/AudioParam.h"

namespace {
constexpr int kMaxNamedParam = 499;  // 0.5 and more belongs to group 1
}

std::optional<float> AudioParamRefEncode(int group, int param) {
  if (group < 0 || group >= kParamRefGroups || param < 0 || param > kMaxNamedParam) return std::nullopt;
  return static_cast<float>(param) / 1000.0f + static_cast<float>(group) * 0.5f;
}

std::optional<AudioParamRef> AudioParamRefDecode(float value, const int* paramCounts, int numGroups) {
  if (!(value >= 0.0f && value <= 1.0f)) return std::nullopt;  // NaN fails both comparisons
  const int group = value >= 0.5f ? 1 : 0;
  if (group >= numGroups || !paramCounts) return std::nullopt;
  // The added half makes the truncation below round to the nearest index: 0.567 falls in group 1,
  // and 0.067 * 1000 + 0.5 is about 67.5, which gives parameter 67 despite single-precision error.
  const float scaled = (value - 0.5f * static_cast<float>(group)) * 1000.0f + 0.5f;
  const int param = static_cast<int>(scaled);  // 0 .. 1000: in range of int
  if (param < 0 || param >= paramCounts[group]) return std::nullopt;
  return AudioParamRef{group, param};
}

std::optional<AudioParamRef> AudioParamRefDecode(float value, const AudioProgram& program) {
  int counts[kParamRefGroups] = {};
  const int groups = program.getNumParamGroups() < kParamRefGroups ? program.getNumParamGroups() : kParamRefGroups;
  for (int g = 0; g < groups; ++g) counts[g] = program.group(g).getNumParams();
  return AudioParamRefDecode(value, counts, groups);
}
