#pragma once
// The synthesizer's master chain: distortion, chorus, delay and soft clipping, in place, on every
// rendered block of the instrument. Its sixteen parameters are group 1 of every synth program.

#include <cstdint>

#include "engine/core/AudioGenerator.h"
#include "engine/core/AudioParam.h"
#include "engine/core/AudioTime.h"
#include "engine/synth/master/Chorus.h"
#include "engine/synth/master/Clip.h"
#include "engine/synth/master/Delay.h"
#include "engine/synth/master/Distortion.h"

class WaveTable;

class FZMaster : public AudioGenerator {
 public:
  // Fills group (group 1 of the edit program) and builds the stages. time is the instrument's
  // clock, which the delay follows when synced; chorusTable a one-level table with the chorus
  // shape selected. Allocates the delay and chorus lines (set-up only).
  FZMaster(float sampleRate, short channels, unsigned long maxBufferLen, AudioParamGroup* group, AudioTime* time,
           const WaveTable* chorusTable);

  void calc(float* buffer, unsigned long N, int quality) override;

  float sampleRate;
  int16_t channels;
  AudioParamGroup* group;
  Distortion distortion;
  Chorus chorus;
  Delay delay;
  Clip clip;
};
