#pragma once
// Group 1 of every synth program, "FZMasterParamGroup": the sixteen parameters of the master
// chain. Their order and keys are what bank files, patches and MIDI files store, so the table
// must never be reordered.

#include "engine/core/AudioParam.h"

namespace fzmaster {

enum Param : int {
  kMasterVolume = 0,
  kMasterPan,
  kDelayLeft,
  kDelayRight,
  kDelayFeedback,
  kDelayXFeedback,
  kDelayHiCut,
  kDelayMix,
  kDelaySync,
  kDelayLeftSync,
  kDelayRightSync,  // 10
  kDelayDecouple,
  kChorusSpeed,
  kChorusDepth,
  kDistortionDrive,
  kDistortionDryWet,
  kNumParams  // 16
};
static_assert(kNumParams == 16, "group 1 has 16 parameters");

constexpr const char* kGroupName = "FZMasterParamGroup";

// One row of the table: the initial value and the default (what a reset restores).
using ParamRow = AudioParamRow;

extern const ParamRow kParamTable[kNumParams];

// Fills a group from the table: 16 parameters, changed flags set, previous values 0, no blobs,
// initialised and named "FZMasterParamGroup".
void fillParamGroup(AudioParamGroup& group);

// The delay's tempo-sync step factors, in steps of the instrument's clock; the display texts name
// the same numbers.
inline constexpr int kSyncSteps = 14;
extern const float kSyncFactors[kSyncSteps];
extern const char* const kSyncTexts[kSyncSteps];

// The sync step a stored value names: (int)(v × 13 + 0.001), with values outside 0..1 (and NaN)
// kept to the first or last step.
int syncIndex(float v);

}  // namespace fzmaster

// "0.125" .. "2": the step factor of a sync value.
void DelaySyncDisplayFunction(float value, char* out, size_t size);
