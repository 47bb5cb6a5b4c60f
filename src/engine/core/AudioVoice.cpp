/*
 * Turns one note's linked events into sound, splitting each block at event times so that a change
 * lands on its exact frame. setOn starts the chain, addUpdate and setOff append to it, and calc
 * moves currentEvent along it from block to block. An event's status tells calc whether its
 * one-time generator call is still due. When the note ends, the chain moves to finishedEvents and
 * waits there to be taken.
 */
#include "engine/core/AudioVoice.h"

#include <algorithm>
#include <cassert>
#include <cstring>

#include "engine/core/AudioInstrument.h"

AudioVoice::AudioVoice(float /*sampleRate*/, short channels_) : channels(channels_) {}

AudioInstrument* AudioVoice::getInstrument() const { return onEvent ? onEvent->instrument : nullptr; }

void AudioVoice::setOn(AudioEvent* e) {
  assert(onEvent == nullptr && "onEvent == NULL");
  assert(e->getInstrument() != nullptr && "e->getInstrument() != NULL");
  assert(e->getStatus() == AudioEvent::kEventInitialized && "e->getStatus() == AudioEvent::kEventInitialized");
  e->next = nullptr;
  e->voice = this;
  onEvent = currentEvent = lastAddedEvent = e;
}

// Needs a chain begun by setOn. calc follows the links without sorting, so events must be appended
// in time order.
void AudioVoice::setOff(AudioEvent* e) {
  assert(e->getPrevEvent() != nullptr && e->getStatus() == AudioEvent::kEventInitialized);
  e->next = nullptr;
  e->voice = this;
  offEvent = e;
  lastAddedEvent->next = e;
  lastAddedEvent = e;
}

void AudioVoice::addUpdate(AudioEvent* e) {
  assert(e->getPrevEvent() != nullptr && e->getStatus() == AudioEvent::kEventInitialized);
  e->next = nullptr;
  e->voice = this;
  lastAddedEvent->next = e;
  lastAddedEvent = e;
}

// A null onEvent is what marks the voice free. finishedEvents is overwritten here, so an earlier
// chain has to be taken first.
void AudioVoice::endVoice(int status) {
  if (generator) generator->reset();
  for (AudioEvent* e = onEvent; e; e = e->next) {
    e->voice = nullptr;
    e->status = status;
  }
  finishedEvents = onEvent;
  onEvent = offEvent = currentEvent = lastAddedEvent = nullptr;
  generator = nullptr;
}

void AudioVoice::calc(unsigned long N, long long time, float* buffer, int quality) {
  if (!onEvent) return;
  AudioInstrument* instrument = onEvent->instrument;
  if (!buffer) buffer = instrument->getOutBuffer();
  const long long end = time + static_cast<long long>(N);
  long long t = time;
  AudioEvent* e = currentEvent;

  while (e) {
    if (e->time >= end) return;
    const long long start = std::max(t, static_cast<long long>(e->time));
    long long segEnd = end;
    // With time 1000, N 64, a note-on at 1000 and an update at 1010, the note-on renders 10 frames
    // and the update the other 54, starting at frame 10.
    if (e->next && e->next->time < end) segEnd = std::max(static_cast<long long>(e->next->time), start);
    const long long len = segEnd - start;
    float* seg = buffer + channels * (start - time);

    // A past event with no frames left is passed over. One that begins exactly at start still runs
    // with n = 0, so a note-on sharing its time with an update sets up the generator first.
    if (len <= 0 && start != e->time) {
      segEnd = start;
    } else {
      const unsigned long n = static_cast<unsigned long>(std::max(len, 0LL));
      switch (e->type) {
        case AudioEvent::kEventOn:
          if (e->status == AudioEvent::kEventInitialized) {
            generator = instrument->getFreeGenerator();
            if (!generator) {
              endVoice(AudioEvent::kEventFinished);
              return;
            }
            const float glideFreq =
                e->glideKey >= 1 ? AudioEvent::noteFrequency(e->glideKey, e->detune) : 0.0f;
            generator->init(AudioEvent::noteFrequency(e->key, e->detune), e->key, glideFreq, e->glideKey,
                            e->velocity, e->pan, e->time);
          }
          if (n > 0) generator->calc(seg, n, quality);
          e->status = AudioEvent::kEventPlayed;
          break;
        case AudioEvent::kEventUpdate:
          if (e->status == AudioEvent::kEventInitialized)
            generator->update(AudioEvent::noteFrequency(e->key, e->detune), e->key, e->velocity);
          if (n > 0) generator->calc(seg, n, quality);
          e->status = AudioEvent::kEventPlayed;
          break;
        case AudioEvent::kEventOff:
          if (e->status == AudioEvent::kEventInitialized) generator->startOffPhase();
          if (n > 0) generator->calcOff(seg, n, quality);
          if (generator->offPhaseFinished()) {
            endVoice(AudioEvent::kEventFinished);
            return;
          }
          e->status = AudioEvent::kEventPlayed;
          break;
        default:
          assert(false && "event of unknown type in a voice chain");
          return;
      }
    }

    // With no successor due by segEnd, currentEvent stays put and the next block continues the
    // same event.
    if (!e->next || e->next->time > segEnd) return;
    t = segEnd;
    currentEvent = e = e->next;
  }
}

void AudioVoice::cancelVoice(unsigned long N, long long time, int quality) {
  if (!onEvent) return;
  // Fetched before calc, which may end the note and clear onEvent.
  AudioInstrument* instrument = onEvent->instrument;
  const unsigned long m = std::min(static_cast<unsigned long>(kScratchLen / channels), N);
  // calc leaves frames before the first event unwritten, so they must start as silence.
  std::memset(scratch, 0, sizeof scratch);
  calc(m, time, scratch, quality);

  float* out = instrument->getOutBuffer();
  const float fm = static_cast<float>(m);
  for (unsigned long k = 0; k < m; ++k) {
    // For m = 128 the gain falls from 1 through 0.5 at frame 64 to 1/128 at the last frame.
    const float gain = 1.0f - static_cast<float>(k) / fm;
    out[2 * k] += scratch[2 * k] * gain;
    out[2 * k + 1] += scratch[2 * k + 1] * gain;
  }

  if (onEvent) {
    endVoice(AudioEvent::kEventCancelled);
  } else {
    // The fade itself ended the note: its chain is already stored; keep it so it returns to the pool.
    for (AudioEvent* e = finishedEvents; e; e = e->next) e->status = AudioEvent::kEventCancelled;
  }
}
