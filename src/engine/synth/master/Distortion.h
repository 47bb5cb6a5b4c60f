#pragma once
// Drive into an asymmetric hard clip (+0.4 / -0.2), blended with the dry signal.

#include "engine/synth/master/MasterStage.h"

class Distortion : public MasterStage {
 public:
  Distortion(float sampleRate, short channels, AudioParamGroup* group, int driveIndex, int dryWetIndex);

  void calc(float* buffer, unsigned long N, int quality) override;

  int driveIdx;
  int dryWetIdx;
};
