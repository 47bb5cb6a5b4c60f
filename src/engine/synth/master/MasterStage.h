#pragma once
// What every stage of the master chain shares: it processes a stereo block-layout buffer in place
// (8 left samples, then 8 right samples, per block of 8 frames) and reads its parameters by index
// from the program's group 1 at the start of each call.

#include <cstdint>

#include "engine/core/AudioGenerator.h"
#include "engine/core/AudioParam.h"
#include "engine/synth/blocks/ParamRange.h"

class MasterStage : public AudioGenerator {
 public:
  static constexpr int kBlockFrames = 8;
  static constexpr int kBlockFloats = 16;  // one block of both channels

  MasterStage(float sampleRate_, short channels_, AudioParamGroup* group_)
      : sampleRate(sampleRate_), channels(channels_), group(group_) {}

  float sampleRate;
  int16_t channels;
  AudioParamGroup* group;

 protected:
  // A parameter as the stages use it: values from outside (bank files, program texts) may lie
  // outside 0..1 or be NaN, so they come back into range here.
  float param(int index) const { return clampUnit(group->param(index).value); }
  // Whole blocks of 8 frames; frames after the last whole block are left alone.
  static unsigned long blocksOf(unsigned long N) { return N / kBlockFrames; }
};
