#pragma once
// The rack's parameter operations that a parameter page calls, by address (parameter, group,
// instrument). The program's pages go to the shared AudioRack (sharedRackParameters); tests give
// a page a fake that records the calls.

#include "engine/core/AudioParam.h"

namespace fenz::ui {

class ParameterRack {
 public:
  virtual ~ParameterRack() = default;
  virtual float getParamIdx(int p, int g, int i) = 0;
  virtual void setParamIdx(int p, int g, float v, int i) = 0;
  virtual void incStepParamIdx(int p, int g, int i) = 0;
  virtual void decStepParamIdx(int p, int g, int i) = 0;
  virtual const char* getDisplayNameParamIdx(int p, int g, int i) = 0;
  virtual float getDefaultValueParamIdx(int p, int g, int i) = 0;
  virtual AudioParamDisplayFunction getDisplayFunctionParamIdx(int p, int g, int i) = 0;
  virtual bool isDiscreteParamIdx(int p, int g, int i) = 0;
  virtual int getStepsParamIdx(int p, int g, int i) = 0;
};

// Forwards to AudioRack::sharedRack(); without a shared rack, getters answer 0, empty or null and
// setters do nothing.
ParameterRack& sharedRackParameters();

}  // namespace fenz::ui
