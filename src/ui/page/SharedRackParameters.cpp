/*
 * Implements ParameterRack for the running program by passing each call to the shared AudioRack.
 * The object holds no rack pointer and no other state: every method fetches the rack, forwards its
 * arguments, and falls back to a neutral answer or does nothing when there is none. Getters
 * addressed by parameter, group and instrument share the ask helper; the others differ in
 * arguments or result and test the pointer themselves. Screens reach the single instance through
 * sharedRackParameters, so they can be built before the rack exists and work with it once it does.
 */
#include "host/rack/AudioRack.h"
#include "ui/page/ParameterRack.h"

namespace fenz::ui {

namespace {

// Each call looks the shared rack up anew: screens are made before start-up creates it.
class SharedRackParameters : public ParameterRack {
 public:
  float getParamIdx(int p, int g, int i) override { return ask(0.0f, &AudioRack::getParamIdx, p, g, i); }
  void setParamIdx(int p, int g, float v, int i) override {
    // Without a rack the value is dropped, not queued; a screen that set it early must set it
    // again later.
    if (AudioRack* r = AudioRack::sharedRack()) r->setParamIdx(p, g, v, i);
  }
  void setParamIdxMidiCC(int p, int g, float v, int i, int controller, int source) override {
    if (AudioRack* r = AudioRack::sharedRack()) r->setParamIdxMidiCC(p, g, v, i, controller, source);
  }
  void setParamIdxMidiPitchBend(int p, int g, float v, int i, bool send, int source) override {
    if (AudioRack* r = AudioRack::sharedRack()) r->setParamIdxMidiPitchBend(p, g, v, i, send, source);
  }
  void incStepParamIdx(int p, int g, int i) override {
    if (AudioRack* r = AudioRack::sharedRack()) r->incStepParamIdx(p, g, i);
  }
  void decStepParamIdx(int p, int g, int i) override {
    if (AudioRack* r = AudioRack::sharedRack()) r->decStepParamIdx(p, g, i);
  }
  float getLastLoadedParamIdx(int p, int g, int i) override {
    return ask(0.0f, &AudioRack::getLastLoadedParamIdx, p, g, i);
  }
  bool hasParamIdx(int p, int g, int i) override { return ask(false, &AudioRack::hasParamIdx, p, g, i); }
  std::optional<AudioParamRef> decodeParamRef(float value, int i) override {
    AudioRack* r = AudioRack::sharedRack();
    // No rack looks the same to the caller as a reference that names no parameter: both give an
    // empty optional.
    return r ? r->decodeParamRef(value, i) : std::nullopt;
  }

  const char* getDisplayNameParamIdx(int p, int g, int i) override {
    // The fallback is an empty literal, not null, so callers can read the name as a C string, and
    // its storage lasts for the whole program.
    return ask("", &AudioRack::getDisplayNameParamIdx, p, g, i);
  }
  const char* getNameParamIdx(int p, int g, int i) override { return ask("", &AudioRack::getNameParamIdx, p, g, i); }
  float getDefaultValueParamIdx(int p, int g, int i) override {
    return ask(0.0f, &AudioRack::getDefaultValueParamIdx, p, g, i);
  }
  AudioParamDisplayFunction getDisplayFunctionParamIdx(int p, int g, int i) override {
    // The null is wrapped in its type because ask deduces its result from this argument; a bare
    // nullptr would deduce std::nullptr_t.
    return ask(AudioParamDisplayFunction{nullptr}, &AudioRack::getDisplayFunctionParamIdx, p, g, i);
  }
  // Answering false without a rack sends ElementViewController::setControlIdx down its continuous
  // branch, so the fallback of 0 steps below is not used there.
  bool isDiscreteParamIdx(int p, int g, int i) override { return ask(false, &AudioRack::isDiscreteParamIdx, p, g, i); }
  int getStepsParamIdx(int p, int g, int i) override { return ask(0, &AudioRack::getStepsParamIdx, p, g, i); }

  int getPerformerMode(int performer) override {
    AudioRack* r = AudioRack::sharedRack();
    // The fallback 0 is also the value for poly, so a caller cannot tell a missing rack from a
    // poly performer.
    return r ? r->getPerformerMode(performer) : 0;
  }
  void setPoly(int performer) override {
    if (AudioRack* r = AudioRack::sharedRack()) r->setPoly(performer);
  }
  void setMono(int performer) override {
    if (AudioRack* r = AudioRack::sharedRack()) r->setMono(performer);
  }
  void setLegato(int performer) override {
    if (AudioRack* r = AudioRack::sharedRack()) r->setLegato(performer);
  }

  std::string getProgramTitle(int n, int i) override {
    AudioRack* r = AudioRack::sharedRack();
    return r ? r->getProgramTitle(n, i) : std::string();
  }
  std::string getProgramCoding(int n, int i) override {
    AudioRack* r = AudioRack::sharedRack();
    return r ? r->getProgramCoding(n, i) : std::string();
  }
  std::string getCodingInstrument(int i) override {
    AudioRack* r = AudioRack::sharedRack();
    return r ? r->getCodingInstrument(i) : std::string();
  }
  ProgramCodingStatus setProgramCoding(std::string_view text, int i) override {
    AudioRack* r = AudioRack::sharedRack();
    // A missing rack is reported through the status, so the caller learns that the text was not
    // taken.
    return r ? r->setProgramCoding(text, i) : ProgramCodingStatus::kNoInstrument;
  }
  void saveEditsToBank(int n, std::string_view name, int i) override {
    if (AudioRack* r = AudioRack::sharedRack()) r->saveEditsToBank(n, name, i);
  }
  bool saveDefaultBank(int i, const std::string& folder) override {
    AudioRack* r = AudioRack::sharedRack();
    // The && skips the call without a rack, and false then reads as a bank that was not written.
    return r && r->saveDefaultBank(i, folder);
  }

  void setMasterTuning(float hz) override {
    if (AudioRack* r = AudioRack::sharedRack()) r->setMasterTuning(hz);
  }
  bool midiThrough() override {
    AudioRack* r = AudioRack::sharedRack();
    return r && r->midiThrough();
  }
  void setMidiThrough(bool on) override {
    if (AudioRack* r = AudioRack::sharedRack()) r->setMidiThrough(on);
  }

 private:
  // The getter's answer for (p, g, i), or `none` without a shared rack.
  template <class T, class Getter>
  static T ask(T none, Getter getter, int p, int g, int i) {
    // T comes from the fallback, so pass one of exactly the type the override returns, such as
    // 0.0f for float. The getter is a pointer to member taking three ints; an overloaded AudioRack
    // method would need a cast, since its address alone is ambiguous here.
    AudioRack* r = AudioRack::sharedRack();
    return r ? static_cast<T>((r->*getter)(p, g, i)) : none;
  }
};

}  // namespace

ParameterRack& sharedRackParameters() {
  // Built on the first call and alive until the program exits, so ElementViewController may keep
  // its address without owning it.
  static SharedRackParameters rack;
  return rack;
}

}  // namespace fenz::ui
