#pragma once
// One queued note event: a note-on, or an update or note-off that follows it.

#include <atomic>
#include <cstdint>

class AudioInstrument;
class AudioVoice;

class AudioEvent {
 public:
  enum Status { kEventIdle = 0, kEventInitialized = 1, kEventPlayed = 2, kEventFinished = 3, kEventCancelled = 4 };
  enum Type { kEventOn = 0, kEventOff = 1, kEventUpdate = 2, kEventNone = 3 };

  static constexpr int kNumKeys = 128;
  static float scale[kNumKeys];  // 2^((k - 69) / 12)
  static float masterTune440;    // frequency of key 69; set under the engine lock
  // Ids of note-ons; 64 bits so it never wraps. Atomic: engines on several threads (the bank
  // check renders programs side by side) draw from it; lock-free, so the render thread may.
  static std::atomic<uint64_t> nextId;

  uint64_t id = 0;
  int64_t time = 0;
  int16_t key = 0;
  int16_t glideKey = -1;
  float detune = 1.0f;
  float velocity = 0.0f;
  float pan = 0.5f;
  AudioInstrument* instrument = nullptr;
  AudioEvent* next = nullptr;
  AudioEvent* prevEvent = nullptr;
  int status = kEventIdle;
  int type = kEventNone;
  AudioVoice* voice = nullptr;

  AudioInstrument* getInstrument() const { return instrument; }
  AudioEvent* getPrevEvent() const { return prevEvent; }
  int getStatus() const { return status; }
  void clear() { *this = AudioEvent{}; }

  static float noteFrequency(int key, float detune) { return scale[key] * masterTune440 * detune; }
};

// What callers keep of a queued note: the event and the id it had. A pool slot is reused once its
// note ends; the id tells a live note from a slot that now holds another one.
struct AudioEventRef {
  AudioEvent* event = nullptr;
  uint64_t id = 0;

  explicit operator bool() const { return event != nullptr; }
  bool refersToLiveNote() const {
    return event && event->status != AudioEvent::kEventIdle && event->type != AudioEvent::kEventNone &&
           event->id == id;
  }
};
