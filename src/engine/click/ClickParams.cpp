/*
 * Turns the click's two 0..1 parameters into a tempo and a pattern index; the display texts reuse
 * those mappings.
 */
#include "engine/click/ClickParams.h"

#include <cstdio>

#include "engine/synth/blocks/ParamRange.h"

const AudioParamSpec kClickParamSpecs[kClickNumParams] = {
    // key          label           value       steps display
    {"ClickBpm",     "ClickBpm",     0.2857143f, 281,  ClickBpmDisplayFunction},
    {"ClickPattern", "ClickPattern", 0.0f,       6,    ClickPatternDisplayFunction},
};

const float kClickParamDefaults[kClickNumParams] = {0.0f, 0.0f};

void AudioClickInitParams(AudioParamGroup* group) {
  group->fill(kClickParamSpecs, kClickNumParams, kClickGroupName);
  for (int i = 0; i < kClickNumParams; ++i) {
    AudioParam& p = group->param(i);
    // The table gives the tempo 0.2857143, which is 120 bpm, but its default here is 0, or 40 bpm.
    p.defaultValue = kClickParamDefaults[i];
    p.previousValue = 0.0f;
  }
}

float clickBpm(float value) { return clampUnit(value) * 280.0f + 40.0f; }

int clickPatternIndex(float value) {
  // Rounds to the nearest of six steps: 0.5 gives 2.5 + 0.5, so index 3.
  const int i = static_cast<int>(clampUnit(value) * 5.0f + 0.5f);
  return i < kClickNumPatterns ? i : kClickNumPatterns - 1;
}

void ClickBpmDisplayFunction(float value, char* out, size_t size) {
  std::snprintf(out, size, "%d/m\n(Tap)", static_cast<int>(clickBpm(value) + 0.5f));
}

void ClickPatternDisplayFunction(float value, char* out, size_t size) {
  // Index 0 has no accent and shows 0; index 3 shows 4.
  const int n = clickPatternIndex(value) + 1;
  std::snprintf(out, size, "Acc\n%d", n <= 1 ? 0 : n);
}
