#pragma once
// Stereo delay with feedback, cross feedback, a first-order hi-cut on the delayed signal and
// optional tempo sync to the instrument's clock. The hi-cut shapes both the echoes heard and what
// is fed back.
//
// Feedback plus cross feedback can exceed 1, and then the lines grow without bound. A value that
// is no longer finite never enters a line: the lines and the filter are cleared instead, so the
// effect sounds again as soon as the feedback is turned down. Finite signals pass unchanged.

#include "engine/core/AlignedBuffer.h"
#include "engine/core/AudioTime.h"
#include "engine/synth/master/FirstOrderDirect1Stereo.h"
#include "engine/synth/master/MasterStage.h"

class Delay : public MasterStage {
 public:
  Delay(float sampleRate, short channels, AudioParamGroup* group, int leftIndex, int rightIndex,
        int feedbackIndex, int xFeedbackIndex, int hiCutIndex, int mixIndex, int syncIndex, int leftSyncIndex,
        int rightSyncIndex, int decoupleIndex, AudioTime* time);

  void calc(float* buffer, unsigned long N, int quality) override;

  struct Line {
    AlignedBuffer buffer;
    int length = 0;
    int writePos = 0;
    int delay = 1;  // frames

    // delay must stay below the line length.
    void setDelay(int frames);
  };

  int leftIdx, rightIdx, feedbackIdx, xFeedbackIdx, hiCutIdx, mixIdx, syncIdx, leftSyncIdx, rightSyncIdx,
      decoupleIdx;
  Line left;
  Line right;
  FirstOrderDirect1Stereo filter;
  AudioTime* time;

  // How often a non-finite value was kept out of the lines (each time they were cleared).
  unsigned long clears = 0;

 private:
  void updateDelays();
  void updateFilter();
  void clearLines();
};
