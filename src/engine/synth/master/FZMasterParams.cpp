/*
 * Holds the master chain's parameter table and maps a stored sync value to one of fourteen steps.
 * Delay uses that step to pick a factor and the display function uses it to pick a text, so both
 * agree as long as the two arrays keep the same order.
 */
#include "engine/synth/master/FZMasterParams.h"

#include <cstdio>

#include "engine/synth/blocks/ParamRange.h"

namespace fzmaster {

namespace {
constexpr AudioParamDisplayFunction D = AudioParamDefaultDisplayFunction;
}  // namespace

// Rows must follow the order of Param, because the stages fetch their parameters by that index.
const ParamRow kParamTable[kNumParams] = {
    // key                 label       value  default steps display
    {"MasterVolume",       "Volume",   0.75f, 0.75f,  0,  D},
    {"MasterPan",          "Pan",      0.5f,  0.5f,   0,  D},
    {"DelayLeft",          "Delay L",  0.15f, 0.0f,   0,  D},
    {"DelayRight",         "Delay R",  0.17f, 0.0f,   0,  D},
    {"DelayFeedback",      "Feed",     0.35f, 0.0f,   0,  D},
    {"DelayXFeedback",     "X-Feed",   0.25f, 0.0f,   0,  D},
    {"DelayHiCut",         "HiCut",    0.0f,  0.0f,   0,  D},
    {"DelayMix",           "Dry/Wet",  0.4f,  0.0f,   0,  D},
    {"DelaySync",          "Sync",     0.0f,  0.0f,   2,  OnOffDisplayFunction},
    {"DelayLeftSync",      "Delay L",  0.0f,  0.0f,   14, DelaySyncDisplayFunction},
    {"DelayRightSync",     "Delay R",  0.0f,  0.0f,   14, DelaySyncDisplayFunction},
    {"DelayDecouple",      "Decouple", 0.0f,  0.0f,   0,  D},
    {"ChorusSpeed",        "Speed",    0.0f,  0.0f,   0,  D},
    {"ChorusDepth",        "Depth",    0.0f,  0.0f,   0,  D},
    {"DistortionDrive",    "Drive",    0.0f,  0.0f,   0,  D},
    {"DistortionDryWet",   "Dry/Wet",  0.0f,  0.0f,   0,  D},
};

void fillParamGroup(AudioParamGroup& group) { group.fill(kParamTable, kNumParams, kGroupName); }

const float kSyncFactors[kSyncSteps] = {0.125f,        1.0f / 6.0f, 0.25f, 1.0f / 3.0f, 0.5f,
                                        2.0f / 3.0f,   0.75f,       1.0f,  1.25f,       4.0f / 3.0f,
                                        1.5f,          5.0f / 3.0f, 1.75f, 2.0f};

const char* const kSyncTexts[kSyncSteps] = {"0.125", "0.166", "0.25", "0.333", "0.5",   "0.666", "0.75",
                                            "1",     "1.25",  "1.333", "1.5",  "1.666", "1.75",  "2"};

int syncIndex(float v) {
  // The 0.001 keeps a stored k/13 from falling to the step below when the product lands just under
  // k. A value of 0.5 gives 6.501, so step 6, factor 0.75.
  const int i = static_cast<int>(clampUnit(v) * 13.0f + 0.001f);
  return i < kSyncSteps ? i : kSyncSteps - 1;
}

}  // namespace fzmaster

void DelaySyncDisplayFunction(float value, char* out, size_t size) {
  std::snprintf(out, size, "%s", fzmaster::kSyncTexts[fzmaster::syncIndex(value)]);
}
