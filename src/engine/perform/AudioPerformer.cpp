/*
 * Turns key presses and releases into engine events and remembers which events belong to which
 * key. keyMap records the keys that are held, while a key's on flag says that it owns sounding
 * events; in the legato modes several keys may be held while one sounds. keyOn and keyOff decide
 * whether a note starts, ends or moves to another key, and the event helpers carry that out for
 * each unison voice. For an auto-play instrument only the held keys are recorded, and the player
 * makes the notes.
 */
#include "engine/perform/AudioPerformer.h"

#include <cassert>
#include <string>

#include "engine/core/AudioEngine.h"
#include "engine/core/AudioInstrument.h"
#include "common/RenderThread.h"

// A negative key count gives an empty array, and the range checks in keyOn and keyOff then reject
// any key.
AudioPerformer::AudioPerformer(AudioEngine* engine_, AudioInstrument* instrument_, int baseNote_, int numKeys_)
    : keyMap(numKeys_),
      engine(engine_),
      instrument(instrument_),
      baseNote(baseNote_),
      numKeys(numKeys_),
      keys(std::make_unique<Key[]>(static_cast<size_t>(numKeys_ > 0 ? numKeys_ : 0))) {}

const AudioPerformer::Key& AudioPerformer::key(int keyNumber) const {
  assert(keyNumber >= 0 && keyNumber < numKeys && "keyNumber >= 0 && keyNumber < numKeys");
  return keys[keyNumber];
}

void AudioPerformer::putOnEvent(long long time, int keyNumber, int note, int glideNote, float velocity,
                                int unison) {
  assert(keyNumber >= 0 && keyNumber < numKeys && "keyNumber >= 0 && keyNumber < numKeys");
  Key& k = keys[keyNumber];
  unison = clampUnison(unison);
  if (unison < 2) {
    k.events[0] = engine->putOnEvent(time, static_cast<short>(note), static_cast<short>(glideNote), velocity, 1.0f,
                                     0.5f, instrument);
  } else {
    // Spread evenly from left to right around the centre, each voice one step later and higher.
    for (int i = 0; i < unison; ++i) {
      const float fi = static_cast<float>(i);
      const long long t = time + static_cast<long long>(i) * instrument->getUnisonoDelay();
      const float detune = 1.0f + fi * instrument->getUnisonoDetune();
      // With 3 voices and a width of 0.6 the positions are 0.2, 0.5 and 0.8. The division needs at
      // least two voices, which is why a single one takes the branch above.
      const float pan = 0.5f + (fi / static_cast<float>(unison - 1) - 0.5f) * instrument->getUnisonoPan();
      k.events[i] = engine->putOnEvent(t, static_cast<short>(note), static_cast<short>(glideNote), velocity, detune,
                                       pan, instrument);
    }
  }
  // Unused slots are emptied so that no reference from an earlier, wider unison stays behind.
  for (int i = unison < 2 ? 1 : unison; i < kMaxUnison; ++i) k.events[i] = {};
  k.numEvents = unison;
}

void AudioPerformer::putUpdateEvent(long long time, int toKey, int fromKey, int note, float velocity) {
  assert(toKey >= 0 && toKey < numKeys && fromKey >= 0 && fromKey < numKeys &&
         "keyNumber >= 0 && keyNumber < numKeys");
  Key& from = keys[fromKey];
  Key& to = keys[toKey];
  // Uses the voice count the note was started with, not the current setting, since only those
  // voices exist to be moved. The source key is left as it is; the callers clear its references
  // and on flag.
  const int n = clampUnison(from.numEvents);
  AudioEventRef slid[kMaxUnison];
  if (n < 2) {
    slid[0] = engine->putUpdateEvent(time, from.events[0], static_cast<short>(note), velocity, 1.0f, 0.5f);
  } else {
    for (int i = 0; i < n; ++i) {
      const float fi = static_cast<float>(i);
      const long long t = time + static_cast<long long>(i) * instrument->getUnisonoDelay();
      const float detune = 1.0f + fi * instrument->getUnisonoDetune();
      const float pan = 0.5f + (fi / static_cast<float>(n - 1) - 0.5f) * instrument->getUnisonoPan();
      slid[i] = engine->putUpdateEvent(t, from.events[i], static_cast<short>(note), velocity, detune, pan);
    }
  }
  for (int i = 0; i < kMaxUnison; ++i) to.events[i] = slid[i];
  to.numEvents = n;
}

void AudioPerformer::endEvents(long long time, Key& k) {
  const int n = clampUnison(k.numEvents);
  const int delay = n < 2 ? 0 : instrument->getUnisonoDelay();
  // Voices end with the same stagger as they start. References and the on flag are not cleared
  // here, so each caller has to do that afterwards.
  for (int i = 0; i < n; ++i)
    engine->putOffEvent(time + static_cast<long long>(i) * delay, k.events[i], 0.0f);
}

float AudioPerformer::firstEventVelocity(const Key& k) const {
  // A key that took over a sliding note sounds with that note's velocity, which may differ from
  // the one it was pressed with, so the live event is asked first.
  return k.events[0].refersToLiveNote() ? k.events[0].event->velocity : k.velocity;
}

bool AudioPerformer::keyOn(long long time, short keyNumber, float velocity) {
  if (keyNumber < 0 || keyNumber >= numKeys) return false;  // no such key on this keyboard
  Key& k = keys[keyNumber];
  if (k.on) {
    // The render thread only counts, since printing could block it; reportDiagnostics turns the
    // counts into messages later.
    if (fenz::inRenderThread()) {
      diag.doubleKeyOns.fetch_add(1, std::memory_order_relaxed);
      diag.lastDoubleKey.store(keyNumber, std::memory_order_relaxed);
    } else {
      std::fprintf(stderr, "Double KeyOn for key number %d\n", keyNumber);
    }
    return false;
  }
  keyMap.keyOn(keyNumber);
  k.velocity = velocity;
  k.time = time;

  // Returns with on still false: the key is held but owns no events, and the arpeggiator finds it
  // through keyMap.
  if (instrument->isAutoPlay()) {
    lastKey = keyNumber;
    return true;
  }

  const int unison = clampUnison(instrument->getUnisono());
  const int glide = lastKey >= 0 ? baseNote + lastKey : -1;
  const int note = baseNote + keyNumber;
  if (mode == kLegatoSlide) {
    if (lastKey >= 0 && keys[lastKey].on) {
      // The sounding events change owner, so the old key must drop its references, or its release
      // would end the note now played by the new key. It stays in keyMap and can get the note back
      // when the new key is released.
      putUpdateEvent(time, keyNumber, lastKey, note, velocity);
      keys[lastKey].on = false;
      for (AudioEventRef& e : keys[lastKey].events) e = {};
    } else {
      putOnEvent(time, keyNumber, note, -1, velocity, unison);
    }
  } else {
    // Mono, and poly with unison, sound one key at a time.
    if ((mode == kLegato || unison > 1) && lastKey >= 0 && keys[lastKey].on) {
      endEvents(time, keys[lastKey]);
      keys[lastKey].on = false;
      for (AudioEventRef& e : keys[lastKey].events) e = {};
    }
    putOnEvent(time, keyNumber, note, glide, velocity, unison);
  }
  k.on = true;
  lastKey = keyNumber;
  return true;
}

bool AudioPerformer::keyOff(long long time, short keyNumber) {
  if (keyNumber < 0 || keyNumber >= numKeys) return false;
  if (keyMap.keysOn() == 0) {
    if (fenz::inRenderThread()) diag.ghostKeyOffs.fetch_add(1, std::memory_order_relaxed);
    else std::fputs("Ghost KeyOff\n", stderr);
    return false;
  }
  if (!keyMap.isKeyOn(keyNumber)) return false;  // not held: nothing sounds for it

  Key& k = keys[keyNumber];
  const bool wasOn = k.on;
  keyMap.keyOff(keyNumber);
  // Counted after the key has left the map, so it cannot be chosen as its own successor.
  const bool othersHeld = keyMap.keysOn() > 0;
  const short h = othersHeld ? keyMap.highestKey() : static_cast<short>(-1);

  // A legato note slides on to the highest held key. When that key already sounds a note of its
  // own (it was pressed in another mode), there is nowhere to slide: the note must end here, or
  // nothing would ever release it.
  const bool slide = wasOn && mode == kLegatoSlide && othersHeld && !keys[h].on;
  if (wasOn && !slide) endEvents(time, k);

  if (othersHeld) {
    if ((mode == kLegato || mode == kLegatoSlide) && wasOn) {
      // In kLegato, holding 0, pressing 7 and releasing 7 starts the note of key 0 again, gliding
      // from 7. Releasing 0 first makes no sound change, because wasOn is false for it.
      if (!keys[h].on) {
        const float v = firstEventVelocity(k);
        if (mode == kLegatoSlide)
          putUpdateEvent(time, h, keyNumber, baseNote + h, v);
        else
          putOnEvent(time, h, baseNote + h, baseNote + keyNumber, v, clampUnison(instrument->getUnisono()));
        keys[h].on = true;
      }
      lastKey = h;
    } else if (keyNumber == lastKey) {
      lastKey = -1;  // the next note starts without glide
    }
  } else {
    lastKey = -1;
  }

  // Cleared last, because both the velocity lookup and the slide above still read these
  // references.
  for (AudioEventRef& e : k.events) e = {};
  k.on = false;
  return true;
}

void AudioPerformer::allKeysOff(long long time) {
  // Going upwards matters in the legato modes: a sounding lower key hands its note to the highest
  // held key, which is released last. Going downwards would hand the note on at each release.
  short k = keyMap.lowestKey();
  while (k >= 0) {
    keyOff(time, k);
    k = keyMap.nextHigherKey(k);
  }
}

void AudioPerformer::finishEventsForKey(long long time, int keyNumber) {
  // Silences a key that remains held: keyMap is untouched, so the arpeggiator can stop direct
  // notes in setOn and still play from the same keys.
  assert(keyMap.isKeyOn(static_cast<short>(keyNumber)) && "keyMap.isKeyOn(key)");
  if (keyNumber < 0 || keyNumber >= numKeys) return;
  Key& k = keys[keyNumber];
  if (!k.on) return;
  endEvents(time, k);
  for (AudioEventRef& e : k.events) e = {};
  k.on = false;
}

void* AudioPerformer::getUserData(short keyNumber) const { return key(keyNumber).userData; }

void AudioPerformer::setUserData(short keyNumber, void* data) {
  assert(keyNumber >= 0 && keyNumber < numKeys && "keyNumber >= 0 && keyNumber < numKeys");
  keys[keyNumber].userData = data;
}

void AudioPerformer::reportDiagnostics(const fenz::DiagnosticSink& sink) {
  // Only the latest key number is kept, so several double presses are reported under that one key.
  const std::string doubleKeyOn =
      "Double KeyOn for key number " + std::to_string(diag.lastDoubleKey.load(std::memory_order_relaxed));
  fenz::reportCount(diag.doubleKeyOns, reportedDoubleKeyOns, doubleKeyOn, sink);
  fenz::reportCount(diag.ghostKeyOffs, reportedGhostKeyOffs, "Ghost KeyOff", sink);
}
