#pragma once
// The click's parameter group (group 2 of the click instrument's program): tempo and accent
// pattern, with their display functions and the readings the engine and the interface share.

#include "engine/core/AudioParam.h"

enum ClickParamIndex { kClickBpm = 0, kClickPattern, kClickNumParams };

constexpr const char* kClickGroupName = "ClickParamGroup";
constexpr int kClickNumPatterns = 6;

// The group table: initial values, steps and display functions; kClickParamDefaults holds the
// defaults, which differ from the initial values (the click starts at 120 BPM, 0 is default).
extern const AudioParamSpec kClickParamSpecs[kClickNumParams];
extern const float kClickParamDefaults[kClickNumParams];

// Fills a group as the click's: two discrete parameters, keys also as labels. Handed to the click
// instrument's constructor as its auto-player initialiser.
void AudioClickInitParams(AudioParamGroup* group);

// 40 to 320 BPM. Values from outside 0..1 (and NaN) come back into range first.
float clickBpm(float value);
// The accent pattern 0..5: (int)(v × 5 + 0.5).
int clickPatternIndex(float value);

void ClickBpmDisplayFunction(float value, char* out, size_t size);      // "%d/m\n(Tap)"
void ClickPatternDisplayFunction(float value, char* out, size_t size);  // "Acc\n%d", 0 for no accent
