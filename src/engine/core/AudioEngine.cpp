/*
 * Turns queued note events into sounding voices and mixes their instruments into one block of
 * 16-bit frames. Note-ons, updates and releases wait in an event pool until calc reaches their
 * time; dispatch then hands them to voices, which keep them as a chain until the note ends and the
 * chain returns to the pool. Active voices form a linked list ordered by their latest event, so
 * limits cancel from the head. Within calc the order is fixed: sequencer and auto-players queue,
 * dispatch, clear buffers, limit, render, master, mix, advance time.
 */
#include "engine/core/AudioEngine.h"

#include <cassert>
#include <cstring>

#include "engine/core/AudioInstrument.h"
#include "engine/core/AudioVec.h"
#include "common/RenderThread.h"

// Voices, events and mix buffers are all created here, so calc can start notes without allocating.
// The buffers hold maxBufferLen frames for all channels, which is why calc asserts that N stays
// within it.
AudioEngine::AudioEngine(float sampleRate_, int channels_, int maxBufferLen_, int eventRaster_, int maxVoices_)
    : sampleRate(sampleRate_),
      channels(static_cast<int16_t>(channels_)),
      eventPool(kNumEvents, PoolPages::kConstructAll),  // the render thread takes events
      eventRaster(eventRaster_),
      maxBufferLen(maxBufferLen_),
      maxVoices(maxVoices_),
      mixBuffer(static_cast<size_t>(maxBufferLen_) * static_cast<size_t>(channels_)),
      recordMixBuffer(static_cast<size_t>(maxBufferLen_) * static_cast<size_t>(channels_)) {
  voices.reserve(static_cast<size_t>(maxVoices));
  for (int i = 0; i < maxVoices; ++i) voices.push_back(std::make_unique<AudioVoice>(sampleRate, channels));
}

AudioEngine::~AudioEngine() = default;

AudioInstrument* AudioEngine::getInstrument(int idx) const {
  assert(idx >= 0 && idx < kMaxInstruments && "idx >= 0 && idx < kMaxInstruments");
  return instruments[idx];
}

// Stores a plain pointer, with no ownership; null empties the slot, and calc skips it. Voices and
// queued events of an instrument replaced here still point to it until endNotesOf removes them.
void AudioEngine::addInstrument(int idx, AudioInstrument* instrument) {
  assert(idx >= 0 && idx < kMaxInstruments && "idx >= 0 && idx < kMaxInstruments");
  instruments[idx] = instrument;
}

// Rounds up to the next multiple of eventRaster. With a raster of 64, 128 stays 128, while 130 has
// remainder 2 and becomes 130 - 2 + 64 = 192.
long long AudioEngine::toRaster(long long t) const {
  const long long r = t % eventRaster;
  return r != 0 ? t - r + eventRaster : t;
}

AudioEvent* AudioEngine::takeEvent() {
  AudioEvent* e = eventPool.take();
  if (!e) {
    diag.eventPoolDrops.fetch_add(1, std::memory_order_relaxed);
    return nullptr;
  }
  assert(e->getStatus() == AudioEvent::kEventIdle && "e->getStatus() == AudioEvent::kEventIdle");
  return e;
}

// Queues a note-on. A negative glideKey is accepted and means no key to glide from, as the click
// passes for its first note. The returned reference pairs the slot with the note's id, because the
// slot may later hold another note.
AudioEventRef AudioEngine::putOnEvent(long long t, short key, short glideKey, float velocity, float detune,
                                      float pan, AudioInstrument* instrument) {
  if (key < 0 || key >= AudioEvent::kNumKeys || glideKey >= AudioEvent::kNumKeys || !instrument) {
    diag.refusedEvents.fetch_add(1, std::memory_order_relaxed);
    return {};
  }
  AudioEvent* e = takeEvent();
  if (!e) return {};
  e->time = toRaster(t);
  e->id = AudioEvent::nextId.fetch_add(1, std::memory_order_relaxed);
  e->type = AudioEvent::kEventOn;
  e->prevEvent = nullptr;
  e->key = key;
  e->glideKey = glideKey;
  e->velocity = velocity;
  e->detune = detune;
  e->pan = pan;
  e->instrument = instrument;
  e->next = nullptr;
  e->voice = nullptr;
  e->status = AudioEvent::kEventInitialized;
  // Committed last, when every field is filled: dispatch ignores events that are not committed.
  eventPool.commit(e);
  return {e, e->id};
}

// Takes and fills the common part of an off or update event that follows prev, a live note.
AudioEvent* AudioEngine::takeFollowing(long long t, AudioEventRef prev, int type) {
  AudioEvent* e = takeEvent();
  if (!e) return nullptr;
  e->time = toRaster(t);
  // Every event of a note shares the id of its note-on. When a slot has been reused the ids
  // differ, which is how dispatch recognises a follower whose note is gone.
  e->id = prev.id;
  e->prevEvent = prev.event;
  e->instrument = prev.event->instrument;
  e->type = type;
  e->next = nullptr;
  e->voice = nullptr;
  return e;
}

AudioEventRef AudioEngine::putOffEvent(long long t, AudioEventRef prev, float velocity) {
  // An empty reference comes from a put that failed, so a release for a note that was never queued
  // is dropped without being counted again.
  if (!prev) return {};
  if (!prev.refersToLiveNote()) {
    diag.refusedEvents.fetch_add(1, std::memory_order_relaxed);
    return {};
  }
  AudioEvent* e = takeFollowing(t, prev, AudioEvent::kEventOff);
  if (!e) return {};
  e->velocity = velocity;
  e->status = AudioEvent::kEventInitialized;
  eventPool.commit(e);
  return {e, e->id};
}

AudioEventRef AudioEngine::putUpdateEvent(long long t, AudioEventRef prev, short key, float velocity,
                                          float detune, float pan) {
  if (!prev) return {};
  if (!prev.refersToLiveNote() || key < 0 || key >= AudioEvent::kNumKeys) {
    diag.refusedEvents.fetch_add(1, std::memory_order_relaxed);
    return {};
  }
  AudioEvent* e = takeFollowing(t, prev, AudioEvent::kEventUpdate);
  if (!e) return {};
  e->key = key;
  e->glideKey = -1;
  e->velocity = velocity;
  e->detune = detune;
  e->pan = pan;
  e->status = AudioEvent::kEventInitialized;
  eventPool.commit(e);
  return {e, e->id};
}

// Clearing comes before the return, since takeEvent asserts that a taken event is idle. The idle
// status also tells followers still queued that their predecessor has gone.
void AudioEngine::returnEvent(AudioEvent* e) {
  e->clear();  // idle, kEventNone
  eventPool.put(e);
}

void AudioEngine::returnChain(AudioEvent* first) {
  while (first) {
    // Read before returnEvent, which clears the event.
    AudioEvent* next = first->next;
    returnEvent(first);
    first = next;
  }
}

void AudioEngine::linkTail(AudioVoice* v) {
  v->nextVoice = nullptr;
  v->prevVoice = lastVoice;
  if (lastVoice) {
    assert(lastVoice->getNextVoice() == nullptr && "lastVoice->getNextVoice() == NULL");
    lastVoice->nextVoice = v;
  } else {
    assert(firstVoice == nullptr && "firstVoice == NULL");
    firstVoice = v;
  }
  lastVoice = v;
}

void AudioEngine::unlink(AudioVoice* v) {
  if (v->prevVoice) v->prevVoice->nextVoice = v->nextVoice; else firstVoice = v->nextVoice;
  if (v->nextVoice) v->nextVoice->prevVoice = v->prevVoice; else lastVoice = v->prevVoice;
  v->nextVoice = v->prevVoice = nullptr;
}

int AudioEngine::countActiveVoices() const {
  int n = 0;
  for (AudioVoice* v = firstVoice; v; v = v->nextVoice) ++n;
  return n;
}

// Searches round robin from voiceCursor. With 4 voices and the cursor at 2 it tries 2, 3, 0, 1; if
// none is free the cursor is back at 2, and dispatch takes over that voice and moves on, so
// successive overflows hit different voices.
AudioVoice* AudioEngine::findFreeVoice() {
  for (int k = 0; k < maxVoices; ++k) {
    AudioVoice* v = voices[static_cast<size_t>(voiceCursor)].get();
    voiceCursor = (voiceCursor + 1) % maxVoices;
    if (v->isFree()) return v;
  }
  return nullptr;
}

// Hands one due event to a voice. Returns true for a dispatched note-on of a recording instrument.
bool AudioEngine::dispatch(AudioEvent& e, long long end) {
  if (!eventPool.isCommitted(&e) || e.status != AudioEvent::kEventInitialized) return false;
  // Late events start with this block. At time 1000 with N = 64, an event for 990 moves to 1000,
  // one for 1063 is due, and one for 1064 stays queued for the next call.
  if (e.time < time) e.time = time;
  if (e.time >= end) return false;

  if (e.type == AudioEvent::kEventOn) {
    const bool recorded = e.instrument->record;
    AudioVoice* v = findFreeVoice();
    if (!v) {
      diag.voiceOverflows.fetch_add(1, std::memory_order_relaxed);
      v = voices[static_cast<size_t>(voiceCursor)].get();
      voiceCursor = (voiceCursor + 1) % maxVoices;
      // Cut the old note at once, without a fade; its chain goes back to the pool.
      v->stop();
      unlink(v);
      returnChain(v->takeFinishedEvents());
    }
    v->setOn(&e);
    linkTail(v);
    return recorded;
  }

  AudioEvent* prev = e.prevEvent;
  if (!prev || prev->status == AudioEvent::kEventIdle || prev->id != e.id) {
    returnEvent(&e);
    return false;
  }
  AudioVoice* v = prev->voice;
  if (!v) return false;  // its note has not started: stays queued
  // Followers must extend the chain at its end: a release that comes after an update has to refer
  // to that update, not to the note-on.
  if (v->getLastAddedEvent() != prev) {
    diag.chainMismatches.fetch_add(1, std::memory_order_relaxed);
    returnEvent(&e);
    return false;
  }
  if (v->getOffEvent()) {
    returnEvent(&e);
    return false;
  }
  e.voice = v;
  if (e.type == AudioEvent::kEventUpdate) v->addUpdate(&e); else v->setOff(&e);
  // Moving the voice to the tail keeps the list ordered by latest event, so the head is the voice
  // left alone longest.
  unlink(v);
  linkTail(v);
  return false;
}

// Voices of instruments with a load of 0.5 or less neither count towards the voice limits nor get
// cancelled by them.
bool AudioEngine::isLoaded(const AudioVoice* v) { return v->getInstrument()->getLoad() > 0.5f; }

// Unlinking clears the voice's nextVoice, so a caller walking the list must read it first.
void AudioEngine::cancelAndFree(AudioVoice* v, unsigned long N, int quality) {
  v->cancelVoice(N, time, quality);
  unlink(v);
  returnChain(v->takeFinishedEvents());
}

// Cancels the longest untouched voices first, in three passes: released voices above their own
// limit, released voices above the total, then held ones. With limits of 4 released and 10 in
// total, 14 loaded voices of which 6 are released lose 2 in the first pass and 2 in the second,
// and no held note is cut. A release limit of 0 turns off only the first pass.
void AudioEngine::applyVoiceLimits(unsigned long N, int quality) {
  int loaded = 0, released = 0;
  for (AudioVoice* v = firstVoice; v; v = v->nextVoice) {
    if (!isLoaded(v)) continue;
    ++loaded;
    if (v->getOffEvent()) ++released;
  }

  if (maxVoicesInRelease > 0) {
    for (AudioVoice* v = firstVoice; v && released > maxVoicesInRelease;) {
      AudioVoice* next = v->nextVoice;
      if (isLoaded(v) && v->getOffEvent()) {
        cancelAndFree(v, N, quality);
        --released;
        --loaded;
      }
      v = next;
    }
  }
  for (AudioVoice* v = firstVoice; v && loaded > maxVoicesActive;) {
    AudioVoice* next = v->nextVoice;
    if (isLoaded(v) && v->getOffEvent()) {
      cancelAndFree(v, N, quality);
      --loaded;
    }
    v = next;
  }
  for (AudioVoice* v = firstVoice; v && loaded > maxVoicesActive;) {
    AudioVoice* next = v->nextVoice;
    if (isLoaded(v)) {
      cancelAndFree(v, N, quality);
      --loaded;
    }
    v = next;
  }
}

// Voices go first because the sweep afterwards selects by instrument alone and would otherwise
// return events still chained to a voice.
void AudioEngine::endNotesOf(const AudioInstrument* instrument) {
  if (!instrument) return;
  for (AudioVoice* v = firstVoice; v;) {
    AudioVoice* next = v->nextVoice;
    if (v->getInstrument() == instrument) {
      v->stop();
      unlink(v);
      returnChain(v->takeFinishedEvents());
    }
    v = next;
  }
  // What is left of the instrument is queued: note-ons not yet due, and the releases and updates
  // of notes that no longer exist.
  eventPool.forEachUsed([&](AudioEvent& e) {
    if (e.instrument == instrument && eventPool.isCommitted(&e)) returnEvent(&e);
  });
}

// Removes only notes that have not started. Sounding notes play on and keep their queued releases,
// without which they would not end.
void AudioEngine::dropQueuedNotesOf(const AudioInstrument* instrument) {
  if (!instrument) return;
  // An update or release leads back to its note-on through prevEvent; every event of one note
  // carries its id, so the walk stops where a slot already holds another note.
  auto ofQueuedNote = [](const AudioEvent& e) {
    const AudioEvent* on = &e;
    while (on->type != AudioEvent::kEventOn) {
      on = on->prevEvent;
      if (!on || on->id != e.id) return false;
    }
    return !on->voice && on->status == AudioEvent::kEventInitialized;
  };
  auto queued = [&](const AudioEvent& e) {
    return e.instrument == instrument && eventPool.isCommitted(&e) && e.status == AudioEvent::kEventInitialized;
  };
  // The followers are marked first, while the chains they are found by are whole; then they go
  // with their note-ons.
  eventPool.forEachUsed([&](AudioEvent& e) {
    // Cancelled serves as the mark for the second pass. Marking does not disturb later walks,
    // which read only type, prevEvent and id on followers and check the status of the note-on
    // alone.
    if (queued(e) && e.type != AudioEvent::kEventOn && ofQueuedNote(e)) e.status = AudioEvent::kEventCancelled;
  });
  eventPool.forEachUsed([&](AudioEvent& e) {
    if (e.instrument != instrument || !eventPool.isCommitted(&e)) return;
    const bool follower = e.type != AudioEvent::kEventOn && e.status == AudioEvent::kEventCancelled;
    if (follower || (e.type == AudioEvent::kEventOn && queued(e) && !e.voice)) returnEvent(&e);
  });
}

int AudioEngine::calc(short* out, unsigned long N, float* recOut, int quality) {
  assert(N <= static_cast<unsigned long>(maxBufferLen) && "N <= maxBufferLen");
  fenz::RenderScope renderScope;
  const long long end = time + static_cast<long long>(N);
  int result = 0;

  // Sequencer and auto-players run before dispatch, so a note they queue for this block can start
  // in it.
  if (sequencer) sequencer->run(N);
  for (AudioInstrument* inst : instruments)
    if (inst) inst->runAutoPlay(static_cast<int>(N));

  // A follower visited before its note-on in this pass finds no voice yet and waits; the next
  // block raises its time to the block's start.
  eventPool.forEachUsed([&](AudioEvent& e) {
    if (dispatch(e, end)) result = 1;
  });

  const size_t frameFloats = N * static_cast<size_t>(channels);
  for (AudioInstrument* inst : instruments)
    if (inst) std::memset(inst->getOutBuffer(), 0, frameFloats * sizeof(float));

  applyVoiceLimits(N, quality);

  for (AudioVoice* v = firstVoice; v;) {
    AudioVoice* next = v->nextVoice;
    v->calc(N, time, nullptr, quality);
    if (v->isFree()) {
      unlink(v);
      returnChain(v->takeFinishedEvents());
    }
    v = next;
  }

  for (AudioInstrument* inst : instruments)
    if (inst) inst->calcMaster(static_cast<int>(N), quality);

  // AudioVecAdd counts in groups of 8 floats: 64 frames of 2 channels are 128 floats, or 16
  // groups.
  const int blocks = static_cast<int>(frameFloats / 8);
  bool haveMix = false, haveRec = false;
  for (AudioInstrument* inst : instruments) {
    if (!inst) continue;
    const float* src = inst->getOutBuffer();
    // The first instrument is copied and the rest are added, so old buffer contents never reach
    // the mix and need no clearing beforehand.
    if (haveMix) AudioVecAdd(mixBuffer.data(), src, mixBuffer.data(), blocks);
    else std::memcpy(mixBuffer.data(), src, frameFloats * sizeof(float));
    haveMix = true;
    if (inst->record) {
      if (haveRec) AudioVecAdd(recordMixBuffer.data(), src, recordMixBuffer.data(), blocks);
      else std::memcpy(recordMixBuffer.data(), src, frameFloats * sizeof(float));
      haveRec = true;
    }
  }
  if (!haveMix) std::memset(mixBuffer.data(), 0, frameFloats * sizeof(float));
  if (!haveRec) std::memset(recordMixBuffer.data(), 0, frameFloats * sizeof(float));

  // Block layout to interleaved frames.
  if (N >= 8) {
    float* mix = mixBuffer.data();
    float* rec = recordMixBuffer.data();
    for (unsigned long b = 0; b < N / 8; ++b) {
      for (int c = 0; c < channels; ++c) {
        for (int s = 0; s < 8; ++s) {
          // Buffers hold 8 samples of one channel, then 8 of the next. For 2 channels, b = 1, c =
          // 1, s = 3 reads index (1 * 2 + 1) * 8 + 3 = 27 and writes (1 * 8 + 3) * 2 + 1 = 23,
          // which is frame 11, channel 1.
          const size_t src = (b * static_cast<size_t>(channels) + static_cast<size_t>(c)) * 8 + static_cast<size_t>(s);
          const size_t dst = (b * 8 + static_cast<size_t>(s)) * static_cast<size_t>(channels) + static_cast<size_t>(c);
          float x = mix[src];
          // Limited before the cast, because a value beyond the range of short would be undefined
          // there. Full scale gives 32767 and -32767.
          x = x > 1.0f ? 1.0f : (x < -1.0f ? -1.0f : x);
          mix[src] = x;
          out[dst] = static_cast<short>(x * 32767.0f);
          if (recOut) {
            float r = rec[src];
            r = r > 1.0f ? 1.0f : (r < -1.0f ? -1.0f : r);
            rec[src] = r;
            recOut[dst] = r;
          }
        }
      }
    }
  }

  time += static_cast<long long>(N);

  // Changed flags are cleared only at the end, so everything that ran in this block could still
  // see them.
  for (AudioInstrument* inst : instruments)
    if (inst && inst->program) inst->program->clearChangedFlags();

  return result;
}

// The code above only increments counters; messages leave through the sink here, outside calc.
void AudioEngine::reportDiagnostics(const fenz::DiagnosticSink& sink) {
  fenz::reportCount(diag.voiceOverflows, reported.voiceOverflows, "Voice overflow!", sink);
  fenz::reportCount(diag.chainMismatches, reported.chainMismatches, "voice last added event is not prev event!", sink);
  fenz::reportCount(diag.eventPoolDrops, reported.eventPoolDrops, "Event Pool empty", sink);
}
