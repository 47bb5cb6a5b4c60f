#pragma once
// The single MIDI output of the program: forwards every message to each registered output and
// remembers which notes it sent on, so that it can release them all.
//
// Sends come from the main thread, the MIDI receive thread and the render thread (sequencer
// playback), while the main thread adds and removes outputs. A send works on a consistent
// snapshot of the outputs without a lock or an allocation: the set lives in one of two fixed
// slots, a change fills the other slot and publishes it, and each slot counts the sends using it.
// A change returns only once no send can still reach an output it removed, so the caller may
// destroy that output afterwards. Changes must not be made from inside an output's callback.

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>

#include "host/MidiOutProtocol.h"

class SequencerMidiOut;
class SequencerMidiOutBridge;

class MidiOut : public MidiOutProtocol {
 public:
  static constexpr int kMaxOuts = 8;
  static constexpr int kNumNotes = 128;
  // The lowest velocity forwarded with a key on: its MIDI byte is 1, never 0 (a note-off).
  static constexpr float kMinNoteOnVelocity = 1.0f / 127.0f;

  MidiOut();
  ~MidiOut() override;
  MidiOut(const MidiOut&) = delete;
  MidiOut& operator=(const MidiOut&) = delete;

  // false when the output is already registered (nothing changes) or the set is full.
  bool addOut(MidiOutProtocol* out);
  void removeOut(MidiOutProtocol* out);
  void removeAllOut();
  // Makes out the only output, in one change: a send racing it reaches the old set or the new,
  // never neither. Nothing happens when the set is already {out}. Each output it drops then hears
  // a key off for every note sounding before or after the change, as nothing else will release
  // them there.
  void replaceAllOut(MidiOutProtocol* out);
  int countOuts() const;

  void keyOn(int64_t time, uint16_t key, float velocity) override;
  void keyOff(int64_t time, uint16_t key) override;
  void pitchBend(int64_t time, float value) override;
  void controller(int64_t time, int number, float value) override;
  // A key off, in ascending order, for every note sent on and not yet off.
  void allKeysOff(int64_t time);

  bool isNoteOn(int key) const;
  // The bridge through which sequencers mirror what they play; owned by this object.
  SequencerMidiOut* getSequencerMidiOut();

  // The MIDI velocity byte of a key on: 1..127.
  static uint8_t noteOnVelocityByte(float velocity);

 private:
  struct OutSet {
    MidiOutProtocol* outs[kMaxOuts] = {};
    int count = 0;
    std::atomic<int> senders{0};
  };

  template <class Send>
  void send(Send&& f);
  OutSet* enter();
  // Under changeMutex: publishes outs[0..count) as the new set.
  void publish(MidiOutProtocol* const* outs, int count);
  static void waitUntilUnused(const OutSet& s);

  OutSet sets[2];
  std::atomic<OutSet*> current;
  mutable std::mutex changeMutex;
  std::atomic<int> noteStates[kNumNotes];
  std::unique_ptr<SequencerMidiOutBridge> bridge;
};
