/*
 * Keeps a sequencer's list of tracks, gives deleted elements back to the shared pools, and plays.
 * run takes a block of N frames, cuts it at the cycle's end when looping, and hands each piece to
 * runWithoutCycle, which finds the events in that window and passes them to playEvent with their
 * engine time. startPosition and startTime tie song position to engine time, so a jump has to move
 * position and startPosition together. An event is detached, has its note links cut and only then
 * goes back to its pool.
 */
#include "engine/sequencer/Sequencer.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "engine/core/AudioInstrument.h"
#include "engine/perform/AudioPerformer.h"
#include "engine/sequencer/SeqPools.h"

// Short tags are padded with zeros; a tag of 8 characters fills the array with no terminator, and
// longer ones are cut.
void SequencerMidiSysEx::setTag(const char* t) {
  std::memset(tag, 0, sizeof tag);
  for (size_t i = 0; i < sizeof tag && t[i]; ++i) tag[i] = t[i];
}

bool Sequencer::initPools(int tracks, int parts, int events) { return SeqPools::init(tracks, parts, events); }

SeqTrack* Sequencer::newTrack() {
  SeqTrack* t = SeqPools::takeTrack();
  if (!t) return nullptr;
  t->previous = lastTrack;
  if (lastTrack) lastTrack->next = t; else firstTrack = t;
  lastTrack = t;
  return t;
}

SeqEvent* Sequencer::newEvent() {
  SeqEvent* e = SeqPools::takeEvent();
  if (!e) std::fputs("Event Pool empty\n", stderr);
  return e;
}

SeqPart* Sequencer::newPart(SeqTrack* track, long long start) {
  SeqPart* p = SeqPools::takePart();
  if (p) track->linkPart(p, start);
  return p;
}

namespace {

// Cuts the note links that point at e from events that stay, so no live event is left pointing
// into the pool (the element may be taken again at once by another thread).
void cutNoteLinks(SeqEvent* e) {
  if (SeqEvent* off = e->linkedNext) {
    if (off->linkedPrevious == e) off->linkedPrevious = nullptr;
    // A key off that loses its head becomes its own, so a later deleteEventAndLinks starts at a
    // live event.
    if (off->noteHead == e) off->noteHead = off;
  }
  if (SeqEvent* on = e->linkedPrevious) {
    if (on->linkedNext == e) on->linkedNext = nullptr;
  }
  e->linkedNext = e->linkedPrevious = nullptr;
  e->noteHead = nullptr;
}

}  // namespace

void Sequencer::deletePart(SeqPart* part) {
  while (SeqEvent* e = part->firstEvent) {
    part->detachEvent(e);
    cutNoteLinks(e);
    SeqPools::put(e);
  }
  if (part->track) part->track->unlinkPart(part);
  SeqPools::put(part);
}

void Sequencer::deleteTrack(SeqTrack* track) {
  while (SeqPart* p = track->firstPart) deletePart(p);
  // The tests against firstTrack and lastTrack leave this sequencer's ends alone when a track
  // without neighbours is not in its list.
  if (track->previous) track->previous->next = track->next; else if (firstTrack == track) firstTrack = track->next;
  if (track->next) track->next->previous = track->previous; else if (lastTrack == track) lastTrack = track->previous;
  track->next = track->previous = nullptr;
  SeqPools::put(track);
}

void Sequencer::deleteEventAndLinks(SeqEvent* event) {
  SeqEvent* e = event->noteHead ? event->noteHead : event;
  while (e) {
    // Read now, because cutNoteLinks clears it.
    SeqEvent* next = e->linkedNext;
    if (e->part) e->part->detachEvent(e);
    cutNoteLinks(e);
    SeqPools::put(e);
    e = next;
  }
}

void Sequencer::start(long long engineTime) {
  startPosition = position;
  startTime = engineTime;
  state = kPlaying;
}

void Sequencer::stop() {
  releaseAllKeys(engineTimeOf(position));
  stopPosition = position;
  state = kStopped;
}

void Sequencer::allKeysOff() { releaseAllKeys(engineTimeOf(position)); }

void Sequencer::releaseAllKeys(long long t) {
  for (SeqTrack* track = firstTrack; track; track = track->next)
    if (!track->muted && track->performer) track->performer->allKeysOff(t);
  if (midiOut) midiOut->allKeysOff(t);
}

// Plays N frames in pieces that never cross the cycle's end. With a cycle of 0 to 999, position
// 900 and N 256, the first pass plays 100 frames, then position 1000 jumps to 0 and the second
// pass plays the other 156.
void Sequencer::run(unsigned long N) {
  // A stopped sequencer plays nothing: after stop its keys were released, so any key on played
  // now would hang.
  if (state != kPlaying) return;
  if (!cycleActive()) {
    runWithoutCycle(N);
    return;
  }
  const long long right = playedCycleRight();
  while (N > 0) {
    if (position < cycleLeft || position > right) {
      // Jump so that the engine time of the next frame stays where it was.
      startPosition += cycleLeft - position;
      position = cycleLeft;
      // A note held across the jump could miss its key off, so the keys are released here.
      releaseAllKeys(engineTimeOf(position));
    }
    unsigned long n = N;
    if (position + static_cast<long long>(N) - 1 > right) n = static_cast<unsigned long>(right + 1 - position);
    runWithoutCycle(n);
    N -= n;
  }
}

int64_t Sequencer::playedCycleRight() const {
  // For example cycleLeft 1000, cycleRight 1010 and cycleMinFrames 64 play as 1000 to 1063. A
  // minimum below 1 counts as 1.
  const int64_t shortest = cycleLeft + (cycleMinFrames > 1 ? cycleMinFrames : 1) - 1;
  return cycleRight > shortest ? cycleRight : shortest;
}

void Sequencer::runWithoutCycle(unsigned long N) {
  // Inclusive: position 1000 and N 256 cover 1000 to 1255, and an event at 1256 falls into the
  // next call.
  const long long windowEnd = position + static_cast<long long>(N) - 1;
  for (SeqTrack* track = firstTrack; track; track = track->next) {
    if (track->muted) continue;
    // Stops at the first part that starts after the window, which relies on the parts being
    // ordered by start.
    for (SeqPart* part = track->firstPart; part && part->start <= windowEnd; part = part->next) {
      const long long rel = position - part->start;
      SeqEvent* first = nullptr;
      // Searches back from the last event and stops at the first one before the window, so the
      // events must be in time order. rel is negative when the part starts inside the window.
      for (SeqEvent* e = part->lastEvent; e && e->time >= rel; e = e->previous) first = e;
      for (SeqEvent* e = first; e && part->start + e->time <= windowEnd; e = e->next)
        playEvent(track->performer, *e, engineTimeOf(part->start + e->time));
    }
  }
  position += static_cast<long long>(N);
}

namespace {

// Automation: the parameter (group, param) of the instrument's edit program, when both indices
// name one.
AudioParam* automatedParam(AudioPerformer* performer, int group, int param) {
  if (!performer || group < 0 || param < 0) return nullptr;
  AudioInstrument* inst = performer->getInstrument();
  AudioProgram* program = inst ? inst->getProgram() : nullptr;
  if (!program || group >= program->getNumParamGroups()) return nullptr;
  AudioParamGroup& g = program->group(group);
  if (param >= g.getNumParams()) return nullptr;
  return &g.param(param);
}

void writeAutomation(AudioParam* p, float value) {
  // NaN fails both comparisons below, so without this test it would reach the parameter unclamped.
  if (!p || std::isnan(value)) return;
  p->set(value < 0.0f ? 0.0f : (value > 1.0f ? 1.0f : value));
}

}  // namespace

void Sequencer::playEvent(AudioPerformer* performer, const SeqEvent& e, long long t) {
  switch (e.type) {
    case kSeqKeyOn: {
      if (e.key < 0 || e.key >= 128) return;
      float v = e.velocity * velocityScale;
      // The second comparison is false for NaN, which therefore becomes 0.
      v = v > 1.0f ? 1.0f : (v > 0.0f ? v : 0.0f);
      if (performer) performer->keyOn(t, static_cast<short>(e.key), v);
      if (midiOut) midiOut->keyOn(t, static_cast<unsigned short>(e.key), v);
      return;
    }
    case kSeqKeyOff:
      if (e.key < 0 || e.key >= 128) return;
      if (performer) performer->keyOff(t, static_cast<short>(e.key));
      if (midiOut) midiOut->keyOff(t, static_cast<unsigned short>(e.key));
      return;
    case kSeqPitchBend:
      // Bend runs from -1 to 1 and the parameter is written as 0 to 1, so the centre 0 writes 0.5;
      // the MIDI out gets the bend unscaled.
      writeAutomation(automatedParam(performer, e.group, e.param), (e.value + 1.0f) * 0.5f);
      if (midiOut) midiOut->pitchBend(t, e.value);
      return;
    case kSeqController:
      writeAutomation(automatedParam(performer, e.group, e.param), e.value);
      if (midiOut) midiOut->controller(t, e.controller, e.value);
      return;
    default:
      return;
  }
}
