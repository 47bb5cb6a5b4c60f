#pragma once
// One of the engine's voices: plays the chain of events of one note through a generator.

#include <cstdint>

#include "engine/core/AudioEvent.h"

class NoteGenerator;

class AudioVoice {
 public:
  static constexpr int kScratchLen = 256;

  AudioVoice(float sampleRate, short channels);

  void setOn(AudioEvent* e);
  void setOff(AudioEvent* e);
  void addUpdate(AudioEvent* e);
  // Renders N frames from engine time `time`; buffer null means the instrument's outBuffer.
  void calc(unsigned long N, long long time, float* buffer, int quality);
  // Ends the note with a short fade added at the start of the instrument's buffer.
  void cancelVoice(unsigned long N, long long time, int quality);
  // Ends the note at once, without a fade.
  void stop() { endVoice(AudioEvent::kEventCancelled); }

  bool isFree() const { return onEvent == nullptr; }
  AudioVoice* getNextVoice() const { return nextVoice; }
  AudioEvent* getOnEvent() const { return onEvent; }
  AudioEvent* getOffEvent() const { return offEvent; }
  AudioEvent* getLastAddedEvent() const { return lastAddedEvent; }
  NoteGenerator* getGenerator() const { return generator; }
  AudioInstrument* getInstrument() const;

  // Takes the chain of a note that ended or was cancelled; the engine returns it to the pool.
  AudioEvent* takeFinishedEvents() {
    AudioEvent* f = finishedEvents;
    finishedEvents = nullptr;
    return f;
  }

  AudioVoice* nextVoice = nullptr;
  AudioVoice* prevVoice = nullptr;

 private:
  void endVoice(int status);

  AudioEvent* onEvent = nullptr;
  AudioEvent* offEvent = nullptr;
  AudioEvent* finishedEvents = nullptr;
  NoteGenerator* generator = nullptr;
  int16_t channels;
  AudioEvent* currentEvent = nullptr;
  AudioEvent* lastAddedEvent = nullptr;
  // Last: only a cancelled note's fade uses it, so the fields every block reads share a cache line.
  float scratch[kScratchLen] = {};
};
