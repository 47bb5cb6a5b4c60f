/*
 * Shared base of the block operators: it stores the note values, clears the kernel's state and
 * gives derived classes checked access to bound parameters. Slots must be bound before init if
 * calcVars reads them, because init ends by calling it.
 */
#include "engine/synth/blocks/BlockOperator.h"

#include <cassert>

#include "engine/synth/blocks/ParamRange.h"

BlockOperator::BlockOperator(int numParams_, int numVars_, int numState_, int numRefs_)
    : numParams(numParams_), numVars(numVars_), numState(numState_), numRefs(numRefs_) {
  // The counts describe how much of the fixed-size arrays is used, so none may exceed its array.
  assert(numParams >= 0 && numParams <= kMaxParams && "numParams <= kMaxParams");
  assert(numVars >= 0 && numVars <= kMaxVars && "numVars <= kMaxVars");
  assert(numState >= 0 && numState <= kMaxState && "numState <= kMaxState");
  assert(numRefs >= 0 && numRefs <= kMaxRefs && "numRefs <= kMaxRefs");
}

void BlockOperator::init(float sampleRate_, float freq_, float velocity_) {
  sampleRate = sampleRate_;
  freq = freq_;
  velocity = velocity_;
  for (float& s : state) s = 0.0f;
  calcVars();
}

void BlockOperator::initMaster(float sampleRate_) {
  // Set before init so that calcVars can already tell a master operator from a voice's.
  isMaster = true;
  init(sampleRate_, 0.0f, 0.0f);
}

void BlockOperator::bindParam(int i, AudioParam* p) {
  assert(i >= 0 && i < numParams && "i >= 0 && i < numParams");
  params[i] = p;
}

float BlockOperator::paramValue(int i) const {
  assert(i >= 0 && i < numParams && params[i] != nullptr && "parameter slot bound");
  return clampUnit(params[i]->value);
}

bool BlockOperator::paramChanged(int i) const {
  assert(i >= 0 && i < numParams && params[i] != nullptr && "parameter slot bound");
  // Only reads the flag; clearing it is left to others, so several operators can see the same
  // change.
  return params[i]->changed;
}
