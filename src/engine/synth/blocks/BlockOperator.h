#pragma once
// A block operator turns a few parameters of the voice group into block variables that the voice
// kernel reads (table choice, table length, feedback factor, filter type) and owns the per-sample
// state the kernel keeps between blocks. It recomputes only at a note start or when one of its
// parameters changed. All arrays live inside the object: a voice holds its operators by value and
// nothing is allocated after construction.

#include "engine/core/AudioParam.h"

class BlockOperator {
 public:
  static constexpr int kMaxParams = 6;
  static constexpr int kMaxVars = 2;
  static constexpr int kMaxState = 16;
  static constexpr int kMaxRefs = 1;

  BlockOperator(int numParams, int numVars, int numState, int numRefs);
  virtual ~BlockOperator() = default;

  virtual void calcVars() = 0;
  // At every note start: stores the three values, zeroes the state, computes the variables.
  virtual void init(float sampleRate, float freq, float velocity);
  virtual void initMaster(float sampleRate);
  // freq > 0 announces a new note frequency (legato); (0, 0) at the start of every block applies
  // parameter changes.
  virtual void update(float freq, float velocity) = 0;

  // The owning voice binds slot i to a parameter of its group.
  void bindParam(int i, AudioParam* p);

  float freq = 0.0f;
  float velocity = 0.0f;
  float sampleRate = 44100.0f;
  AudioParam* params[kMaxParams] = {};
  float vars[kMaxVars] = {};
  float state[kMaxState] = {};
  const float* refs[kMaxRefs] = {};
  int numParams;
  int numVars;
  int numState;
  int numRefs;
  bool isMaster = false;

 protected:
  float paramValue(int i) const;  // limited to 0..1
  bool paramChanged(int i) const;
};
