#pragma once
// Turns key presses and releases on one keyboard into engine events for one instrument: poly,
// mono (a new attack per note) or legato slide, with unison voices and glide. While the
// instrument's auto-player (the arpeggiator) is active it only notes which keys are held.

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <memory>

#include "common/DiagnosticReport.h"
#include "engine/core/AudioEvent.h"
#include "engine/perform/KeyMap.h"

class AudioEngine;
class AudioInstrument;

// Conditions met on the render thread (the sequencer plays through performers there), where
// nothing may print; reported later by AudioPerformer::reportDiagnostics.
struct PerformerDiagnostics {
  std::atomic<uint64_t> doubleKeyOns{0};
  std::atomic<int> lastDoubleKey{-1};
  std::atomic<uint64_t> ghostKeyOffs{0};
};

class AudioPerformer {
 public:
  // Keyboard modes.
  static constexpr int kPoly = 0;
  static constexpr int kLegato = 1;       // mono: one note at a time, each with a new attack
  static constexpr int kLegatoSlide = 2;  // one sounding note slides from key to key
  static constexpr int kMaxUnison = 4;

  struct Key {
    AudioEventRef events[kMaxUnison];  // one per unison voice of the key's note
    bool on = false;                   // owns sounding events
    int numEvents = 1;
    float velocity = 0.0f;             // of the last press
    int64_t time = 0;                  // of the last press
    void* userData = nullptr;          // kept for the rack
  };

  AudioPerformer(AudioEngine* engine, AudioInstrument* instrument, int baseNote, int numKeys);
  AudioPerformer(const AudioPerformer&) = delete;
  AudioPerformer& operator=(const AudioPerformer&) = delete;

  // Each returns whether it took the key: false for a key outside the keyboard, a key on for a
  // key that already sounds, and a key off for a key that is not held.
  bool keyOn(long long time, short keyNumber, float velocity);
  bool keyOff(long long time, short keyNumber);
  void allKeysOff(long long time);
  // Ends a held key's sounding events without releasing it.
  void finishEventsForKey(long long time, int key);

  void putOnEvent(long long time, int keyNumber, int note, int glideNote, float velocity, int unison);
  void putUpdateEvent(long long time, int toKey, int fromKey, int note, float velocity);

  void* getUserData(short keyNumber) const;
  void setUserData(short keyNumber, void* data);

  AudioEngine* getEngine() const { return engine; }
  AudioInstrument* getInstrument() const { return instrument; }
  int getBaseNote() const { return baseNote; }
  int getNumKeys() const { return numKeys; }
  const Key& key(int keyNumber) const;
  float getKeyVelocity(int keyNumber) const { return key(keyNumber).velocity; }

  // Unison voices per key, kept to what a key record holds.
  static int clampUnison(int unison) { return unison < 1 ? 1 : (unison > kMaxUnison ? kMaxUnison : unison); }

  PerformerDiagnostics& diagnostics() { return diag; }
  // Reports the conditions met on the render thread since the last report, one line each with
  // its count (a double key on names the last key it came for). Never on the render thread.
  void reportDiagnostics(const fenz::DiagnosticSink& sink);
  void reportDiagnostics(FILE* to) { reportDiagnostics(fenz::streamSink(to)); }

  // Read directly by the rack and the arpeggiator; the rack also sets mode.
  KeyMap keyMap;
  int mode = kPoly;
  int lastKey = -1;

 private:
  void endEvents(long long time, Key& k);
  float firstEventVelocity(const Key& k) const;

  AudioEngine* engine;
  AudioInstrument* instrument;
  int baseNote;
  int numKeys;
  std::unique_ptr<Key[]> keys;
  PerformerDiagnostics diag;
  uint64_t reportedDoubleKeyOns = 0;
  uint64_t reportedGhostKeyOffs = 0;
};
