/*
 * Moves a linear level by a fixed increment per control step and bends it through a curve into
 * output, so the slopes never depend on the curve. init sets step counts and slopes, and calcOn
 * spends the attack count before the decay count. startOffPhase must run before calcOff, since it
 * takes the release slope from the level reached.
 */
#include "engine/synth/blocks/ADSREnvelope.h"

#include <climits>

#include "engine/synth/blocks/ParamRange.h"

namespace {
// (int)(5 × v² × controlRate + extra): the steps of a segment, kept inside int.
int segmentSteps(float v, float controlRate, float extra) {
  const float steps = 5.0f * v * v * controlRate + extra;
  // The negated test also turns NaN into 0 steps; the cap below keeps the cast within int. A value
  // of 0.5 at 1000 steps per second gives 1250.
  if (!(steps > 0.0f)) return 0;
  if (steps >= 2.0e9f) return 2000000000;
  return static_cast<int>(steps);
}

int releaseStepsFor(float release, float controlRate) {
  const int n = segmentSteps(clampUnit(release), controlRate, 0.0f);
  // At least one step, so that a release of 0 still has a step in which to bring the level down to
  // 0.
  return n < 1 ? 1 : n;
}

// Counts a segment down and returns the count before the step. It stops at INT_MIN instead of
// wrapping: a note may be held for days.
int countDown(int& steps) {
  const int before = steps;
  if (steps > INT_MIN) --steps;
  return before;
}
}  // namespace

void ADSREnvelope::init(float controlRate, float attack, float decay, float sustain, float release, float shape) {
  curve = (shape >= 0.0f && shape < 4.0f) ? static_cast<int>(shape) : kCurveLinear;
  sustain = clampUnit(sustain);

  attackSteps = segmentSteps(clampUnit(attack), controlRate, 0.0f);
  if (attackSteps > 0) {
    attackInc = 1.0f / static_cast<float>(attackSteps);
    level = 0.0f;
  } else {
    attackInc = 1.0f;
    level = 1.0f;  // no attack: the note starts at full level
  }
  // The extra step keeps the divisor below from being 0 when decay is 0.
  decaySteps = segmentSteps(clampUnit(decay), controlRate, 1.0f);
  decayInc = (sustain - 1.0f) / static_cast<float>(decaySteps);
  releaseSteps = releaseStepsFor(release, controlRate);
  releaseInc = 0.0f;
  shapeOutput();
}

void ADSREnvelope::update(float controlRate, float sustain, float release) {
  sustain = clampUnit(sustain);
  if (decaySteps <= 0) {
    // Decay is over, so no later step would move the level to the new sustain.
    level = sustain;
  } else if (attackSteps < 0) {
    // A negative attack count means decay has begun: the remaining steps lead from the present
    // level to the new sustain. At exactly 0 decay still starts from 1.
    decayInc = (sustain - level) / static_cast<float>(decaySteps);
  } else {
    decayInc = (sustain - 1.0f) / static_cast<float>(decaySteps);
  }
  releaseSteps = releaseStepsFor(release, controlRate);
  shapeOutput();
}

void ADSREnvelope::calcOn() {
  if (countDown(attackSteps) >= 1) {
    level += attackInc;
  } else if (countDown(decaySteps) >= 1) {
    level += decayInc;
  }
  shapeOutput();
}

void ADSREnvelope::startOffPhase() {
  releaseInc = -level / static_cast<float>(releaseSteps < 1 ? 1 : releaseSteps);
}

void ADSREnvelope::calcOff() {
  if (countDown(releaseSteps) >= 1) level += releaseInc;
  shapeOutput();
}

void ADSREnvelope::shapeOutput() {
  const float x = level;
  switch (curve) {
    case kCurveSoft:
      // Equals 1 - (1 - x)²: a level of 0.5 gives 0.75, against 0.25 for square.
      output = 2.0f * x - x * x;
      break;
    case kCurveSquare:
      output = x * x;
      break;
    case kCurveQuartic:
      output = x * x * x * x;
      break;
    default:
      output = x;
      break;
  }
}
