/*
 * Puts two stateless ports in front of the rack and the audio manager, so that a keyboard can hold
 * them before either target exists. A call on a port fetches the shared object, wraps it in an
 * adapter for that one call and passes the arguments on unchanged. Without a target, notes and
 * parameter writes are dropped and queries answer false or zero. Nothing is cached between calls,
 * so a rack made later is picked up by the next call without rewiring.
 */
#include "ui/keyboard/SharedKeyboardPorts.h"

#include <optional>

#include "host/audio/AudioManager.h"
#include "host/rack/AudioRack.h"
#include "ui/keyboard/KeyboardRackAdapter.h"

namespace fenz::ui {

namespace {

// The production adapters over the shared objects of the moment: the forwarding is the adapters'
// alone, this only finds what they forward to (and answers nothing before start-up made it).
std::optional<KeyboardRackAdapter> sharedAdapter() {
  if (AudioRack* r = AudioRack::sharedRack()) return KeyboardRackAdapter(*r);
  return std::nullopt;
}

class SharedRack final : public KeyboardRack {
 public:
  void keyOn(int64_t time, uint16_t key, float velocity, int performer, int source) override {
    if (auto r = sharedAdapter()) r->keyOn(time, key, velocity, performer, source);
  }
  void keyOff(int64_t time, uint16_t key, int performer, int source) override {
    if (auto r = sharedAdapter()) r->keyOff(time, key, performer, source);
  }
  bool isKeyOn(uint16_t key, int performer) const override {
    const auto r = sharedAdapter();
    return r && r->isKeyOn(key, performer);
  }
  int getPerformerMode(int performer) const override {
    const auto r = sharedAdapter();
    return r ? r->getPerformerMode(performer) : 0;
  }
  float getParamIdx(int param, int group, int instrument) const override {
    const auto r = sharedAdapter();
    return r ? r->getParamIdx(param, group, instrument) : 0.0f;
  }
  void setParamIdx(int param, int group, float value, int instrument) override {
    if (auto r = sharedAdapter()) r->setParamIdx(param, group, value, instrument);
  }
};

class SharedClock final : public KeyboardClock {
 public:
  int64_t currentSampleTime() const override {
    AudioManager* m = AudioManager::sharedManager();
    return m ? KeyboardHostClock(AudioRackHostOf(*m)).currentSampleTime() : 0;
  }
};

}  // namespace

// The local static is built on the first call and lasts until the program exits, so callers may
// keep the reference.
KeyboardRack& sharedKeyboardRack() {
  static SharedRack rack;
  return rack;
}

KeyboardClock& sharedKeyboardClock() {
  static SharedClock clock;
  return clock;
}

}  // namespace fenz::ui
