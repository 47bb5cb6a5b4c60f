#pragma once
// The production side of the keyboard's ports: the rack's key and parameter operations, and the
// audio host's sample clock. The rack does the engine locking; these only forward.

#include "host/rack/AudioRackHost.h"
#include "ui/keyboard/KeyboardPorts.h"

class AudioRack;

namespace fenz::ui {

class KeyboardRackAdapter : public KeyboardRack {
 public:
  explicit KeyboardRackAdapter(AudioRack& rack) : rack_(rack) {}
  void keyOn(int64_t time, uint16_t key, float velocity, int performer, int source) override;
  void keyOff(int64_t time, uint16_t key, int performer, int source) override;
  bool isKeyOn(uint16_t key, int performer) const override;
  int getPerformerMode(int performer) const override;
  float getParamIdx(int param, int group, int instrument) const override;
  void setParamIdx(int param, int group, float value, int instrument) override;

 private:
  AudioRack& rack_;
};

// The clock of an audio host: AudioRackHostOf(manager) in the program, a test's own host in tests.
class KeyboardHostClock : public KeyboardClock {
 public:
  explicit KeyboardHostClock(const AudioRackHost& host) : host_(host) {}
  int64_t currentSampleTime() const override { return host_.now(); }

 private:
  AudioRackHost host_;
};

}  // namespace fenz::ui
