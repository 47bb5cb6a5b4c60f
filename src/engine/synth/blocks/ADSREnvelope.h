#pragma once
// Attack-decay-sustain-release envelope, advanced once per control step. Every segment lasts
// 5 × value² seconds (0.5 gives 1.25 s, 1.0 gives 5 s). The synthesizer voice and the sample
// player both step it: calcOn while the note is held, calcOff after startOffPhase.

#include "engine/core/AudioGenerator.h"

class ADSREnvelope : public NoteOperator {
 public:
  // How output follows level. Callers hand -1 for "linear", which is stored as kCurveLinear; so is
  // any other value outside 0..3.
  enum Curve { kCurveSoft = 0, kCurveLinear = 1, kCurveSquare = 2, kCurveQuartic = 3 };

  // controlRate: control steps per second; attack, decay, sustain, release: parameter values.
  void init(float controlRate, float attack, float decay, float sustain, float release, float shape);
  // Sustain or release changed while the note is held.
  void update(float controlRate, float sustain, float release);
  // One held-phase step: attack, then decay, then the level stays at sustain.
  void calcOn();
  // One release step.
  void calcOff() override;
  void startOffPhase() override;
  bool offPhaseFinished() const override { return releaseSteps < 1; }

  float attackInc = 0.0f;
  float decayInc = 0.0f;
  float releaseInc = 0.0f;
  float level = 0.0f;  // 0..1
  // Steps left in each segment; they go on counting down below zero once a segment is over.
  int releaseSteps = 0;
  int attackSteps = 0;
  int decaySteps = 0;
  int curve = kCurveLinear;

 private:
  void shapeOutput();
};
