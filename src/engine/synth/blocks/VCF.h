#pragma once
// Filter block variables: the feedback factor and the filter type; its state holds the kernel's
// filter memories, cleared at every note start. The cutoff is bound here but the voice reads it.

#include "engine/synth/blocks/BlockOperator.h"

class VCF : public BlockOperator {
 public:
  enum Param { kParamCutoff = 0, kParamResonance, kParamType };
  enum Var { kVarFeedback = 0, kVarType };
  static constexpr int kTypeChoices = 8;
  static constexpr int kTypeLPv1 = 6;  // the older ladder, with its own feedback scale
  static constexpr int kTypeOff = 7;

  VCF() : BlockOperator(3, 2, 16, 0) {}

  void calcVars() override;
  void update(float freq, float velocity) override;
  static AudioParamDisplayFunction getTypeDisplayFunction();
};

// "LP4" "LP2" "HP4" "HP2" "BP4" "BP2" "LPv1" "OFF".
void VCFTypeDisplayFunction(float value, char* text, size_t size);
