/*
 * Builds the four stages on one shared parameter group and runs them one after another on the same
 * buffer, so each works on the previous stage's result and the order shapes the sound.
 */
#include "engine/synth/master/FZMaster.h"

#include "engine/synth/master/FZMasterParams.h"

using namespace fzmaster;

namespace {
// Runs in the initialiser of group, which is declared before the stages, so the table's values are
// in place before they are constructed.
AudioParamGroup* filled(AudioParamGroup* group) {
  fillParamGroup(*group);
  return group;
}
}  // namespace

FZMaster::FZMaster(float sampleRate_, short channels_, unsigned long /*maxBufferLen*/, AudioParamGroup* group_,
                   AudioTime* time, const WaveTable* chorusTable)
    : sampleRate(sampleRate_),
      channels(channels_),
      group(filled(group_)),
      distortion(sampleRate_, channels_, group_, kDistortionDrive, kDistortionDryWet),
      chorus(sampleRate_, channels_, group_, kChorusDepth, kChorusSpeed, chorusTable),
      delay(sampleRate_, channels_, group_, kDelayLeft, kDelayRight, kDelayFeedback, kDelayXFeedback, kDelayHiCut,
            kDelayMix, kDelaySync, kDelayLeftSync, kDelayRightSync, kDelayDecouple, time),
      clip(sampleRate_, channels_, group_) {}

void FZMaster::calc(float* buffer, unsigned long N, int quality) {
  distortion.calc(buffer, N, quality);
  chorus.calc(buffer, N, quality);
  delay.calc(buffer, N, quality);
  clip.calc(buffer, N, quality);
}
