#include "ui/keyboard/SharedKeyboardPorts.h"

#include "host/audio/AudioManager.h"
#include "host/rack/AudioRack.h"

namespace fenz::ui {

namespace {

class SharedRack final : public KeyboardRack {
 public:
  void keyOn(int64_t time, uint16_t key, float velocity, int performer, int source) override {
    if (AudioRack* r = AudioRack::sharedRack()) r->keyOn(time, key, velocity, performer, source);
  }
  void keyOff(int64_t time, uint16_t key, int performer, int source) override {
    if (AudioRack* r = AudioRack::sharedRack()) r->keyOff(time, key, performer, source);
  }
  bool isKeyOn(uint16_t key, int performer) const override {
    const AudioRack* r = AudioRack::sharedRack();
    return r && r->isKeyOn(key, performer);
  }
  int getPerformerMode(int performer) const override {
    const AudioRack* r = AudioRack::sharedRack();
    return r ? r->getPerformerMode(performer) : 0;
  }
  float getParamIdx(int param, int group, int instrument) const override {
    const AudioRack* r = AudioRack::sharedRack();
    return r ? r->getParamIdx(param, group, instrument) : 0.0f;
  }
  void setParamIdx(int param, int group, float value, int instrument) override {
    if (AudioRack* r = AudioRack::sharedRack()) r->setParamIdx(param, group, value, instrument);
  }
};

class SharedClock final : public KeyboardClock {
 public:
  int64_t currentSampleTime() const override {
    const AudioManager* m = AudioManager::sharedManager();
    return m ? m->currentSampleTime() : 0;
  }
};

}  // namespace

KeyboardRack& sharedKeyboardRack() {
  static SharedRack rack;
  return rack;
}

KeyboardClock& sharedKeyboardClock() {
  static SharedClock clock;
  return clock;
}

}  // namespace fenz::ui
