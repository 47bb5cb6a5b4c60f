/*
 * Reduces a part to plain values in one pass over its event chain. The first and last times count
 * events of every kind, while the key range comes from key-on events alone.
 */
#include "media/recview/PianoRoll.h"

#include <algorithm>

#include "host/sequencer/AudioSequencer.h"

namespace fenz::media {

RollData rollDataOf(SeqPart* part) {
  RollData d;
  SeqEvent* first = part ? AudioSequencer::getFirstEvent(part) : nullptr;
  if (!first) return d;
  d.hasEvents = true;
  d.firstEvent = AudioSequencer::getEventSampleTime(first);
  d.lastEvent = AudioSequencer::getEventSampleTime(AudioSequencer::getLastEvent(part));
  for (SeqEvent* e = first; e; e = AudioSequencer::getNextEvent(e)) {
    if (!AudioSequencer::isKeyOnEvent(e)) continue;
    const int key = AudioSequencer::getEventKeyNumber(e);
    // The first key on seeds both bounds; keys 60, 55, 64 give 60..60, 55..60, 55..64.
    d.lowestKey = d.hasKeyOn ? std::min(d.lowestKey, key) : key;
    d.highestKey = d.hasKeyOn ? std::max(d.highestKey, key) : key;
    d.hasKeyOn = true;
    SeqEvent* off = AudioSequencer::getNextLinkedEvent(e);
    if (off && AudioSequencer::isKeyOffEvent(off))
      d.notes.push_back({AudioSequencer::getEventSampleTime(e), AudioSequencer::getEventSampleTime(off), key});
  }
  return d;
}

}  // namespace fenz::media
