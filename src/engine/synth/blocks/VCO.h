#pragma once
// Oscillator block variables: which wave and which mip level the kernel reads, the level's length
// and the pulse flag; its state is the phase, in samples of the chosen level.

#include "engine/synth/blocks/BlockOperator.h"
#include "engine/synth/waves/WaveLayout.h"

class WaveTable;

class VCO : public BlockOperator {
 public:
  enum Param { kParamPitch = 0, kParamDetune, kParamFM, kParamVolume, kParamWave, kParamPulseWidth };
  enum Var { kVarLength = 0, kVarPulse };
  enum State { kStatePhase = 0 };
  enum Ref { kRefTable = 0 };
  static constexpr int kWaveChoices = 20;
  static constexpr int kWaveSaw = 0;
  static constexpr int kWaveSquare = 1;

  explicit VCO(WaveTable* table);

  void calcVars() override;
  void update(float freq, float velocity) override;
  static AudioParamDisplayFunction getWaveDisplayFunction();

  WaveTable* table;           // shared by all voices, not owned
  int tableLength = 0;        // length of the chosen level
  float oscFreq = 0.0f;       // note frequency with pitch and detune, in Hz
  bool pulseFromSaw = false;  // the kernel builds "sqr" from two reads of the saw

  // Highest fundamental per level whose top harmonic stays below half the sample rate; computed
  // once, with the sample rate of the first oscillator that computes its variables.
  static float freqLimits[FZSubTableCount];
  static bool freqLimitsInitialized;
};

// "saw" "sqr" "tri" "sin" ... "off": the name of the oscillator wave a value selects.
void VCOWaveDisplayFunction(float value, char* text, size_t size);
