/*
 * Derives the feedback factor and type number from resonance and type, and recomputes them only
 * when either has changed. A frequency of 0 or below keeps the stored note.
 */
#include "engine/synth/blocks/VCF.h"

#include <cstdio>

#include "engine/synth/blocks/ParamRange.h"

namespace {
const char* const kTypeNames[VCF::kTypeChoices] = {"LP4", "LP2", "HP4", "HP2", "BP4", "BP2", "LPv1", "OFF"};
}

void VCF::calcVars() {
  const int type = choiceIndex(paramValue(kParamType), kTypeChoices);
  const float resonance = paramValue(kParamResonance);
  // Resonance 0.5 gives 2.0 for LPv1 and 2.075 for the other types.
  vars[kVarFeedback] = type == kTypeLPv1 ? resonance * 4.0f : resonance * 4.15f;
  vars[kVarType] = static_cast<float>(type);
}

void VCF::update(float freq_, float velocity_) {
  if (freq_ > 0.0f) {
    freq = freq_;
    velocity = velocity_;
  }
  if (paramChanged(kParamResonance) || paramChanged(kParamType)) calcVars();
}

AudioParamDisplayFunction VCF::getTypeDisplayFunction() {
  return VCFTypeDisplayFunction;
}

void VCFTypeDisplayFunction(float value, char* text, size_t size) {
  std::snprintf(text, size, "%s", kTypeNames[choiceIndex(value, VCF::kTypeChoices)]);
}
