#pragma once
// Soft clipping, y = x - x³/6, the last stage of the master chain. A result that is not finite
// becomes 0, so nothing the chain produced can poison the engine's mix.

#include "engine/synth/master/MasterStage.h"

class Clip : public MasterStage {
 public:
  Clip(float sampleRate, short channels, AudioParamGroup* group);

  void calc(float* buffer, unsigned long N, int quality) override;
};
