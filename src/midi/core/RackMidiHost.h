#pragma once
// The program's MIDI host: the rack's operations, and the sample clock of the audio manager (or
// one the caller gives).

#include "midi/core/MidiHost.h"

class AudioManager;
class AudioRack;

namespace fenz {

// The program's host: the rack, and the sample clock of the audio manager (or of the caller).
class RackMidiHost final : public MidiHost {
 public:
  using Clock = int64_t (*)(void* context);
  RackMidiHost(AudioRack& rack, AudioManager& manager);
  RackMidiHost(AudioRack& rack, Clock clock, void* clockContext);

  int64_t currentSampleTime() const override { return clock_(clockContext_); }
  void keyOn(int64_t time, uint16_t key, float velocity, int performer, int source) override;
  void keyOff(int64_t time, uint16_t key, int performer, int source) override;
  void setParamIdxMidiCC(int p, int g, float v, int i, int controller, int source) override;
  void setParamIdxMidiPitchBend(int p, int g, float v, int i, bool send, int source) override;
  int getProgramCountForInstrument(int i) const override;
  float getParamIdx(int p, int g, int i) const override;
  std::optional<AudioParamRef> decodeParamRef(float value, int i) const override;
  MidiOut* midiOut() override;

 private:
  AudioRack& rack_;
  Clock clock_;
  void* clockContext_;
};

}  // namespace fenz
