/*
 * Passes the parameter calls of the pages to the shared audio rack. The rack is looked up afresh
 * in each call and its pointer is not kept, so a page can hold this adapter before a rack exists
 * and after it is replaced.
 */
#include "host/rack/AudioRack.h"
#include "ui/page/ParameterRack.h"

namespace fenz::ui {

namespace {

class SharedRackParameters : public ParameterRack {
 public:
  float getParamIdx(int p, int g, int i) override {
    AudioRack* r = AudioRack::sharedRack();
    return r ? r->getParamIdx(p, g, i) : 0.0f;
  }
  void setParamIdx(int p, int g, float v, int i) override {
    if (AudioRack* r = AudioRack::sharedRack()) r->setParamIdx(p, g, v, i);
  }
  void incStepParamIdx(int p, int g, int i) override {
    if (AudioRack* r = AudioRack::sharedRack()) r->incStepParamIdx(p, g, i);
  }
  void decStepParamIdx(int p, int g, int i) override {
    if (AudioRack* r = AudioRack::sharedRack()) r->decStepParamIdx(p, g, i);
  }
  const char* getDisplayNameParamIdx(int p, int g, int i) override {
    AudioRack* r = AudioRack::sharedRack();
    // An empty string rather than null, so a missing rack still gives a valid title.
    return r ? r->getDisplayNameParamIdx(p, g, i) : "";
  }
  float getDefaultValueParamIdx(int p, int g, int i) override {
    AudioRack* r = AudioRack::sharedRack();
    return r ? r->getDefaultValueParamIdx(p, g, i) : 0.0f;
  }
  AudioParamDisplayFunction getDisplayFunctionParamIdx(int p, int g, int i) override {
    AudioRack* r = AudioRack::sharedRack();
    return r ? r->getDisplayFunctionParamIdx(p, g, i) : nullptr;
  }
  bool isDiscreteParamIdx(int p, int g, int i) override {
    AudioRack* r = AudioRack::sharedRack();
    // False without a rack, so setControlIdx makes the control continuous and does not ask for the
    // step count.
    return r && r->isDiscreteParamIdx(p, g, i);
  }
  int getStepsParamIdx(int p, int g, int i) override {
    AudioRack* r = AudioRack::sharedRack();
    return r ? r->getStepsParamIdx(p, g, i) : 0;
  }
};

}  // namespace

ParameterRack& sharedRackParameters() {
  // Made on the first call and the same object from then on, so pages can keep its address.
  static SharedRackParameters rack;
  return rack;
}

}  // namespace fenz::ui
