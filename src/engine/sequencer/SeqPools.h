#pragma once
// The three global pools of sequencer tracks, parts and events, made once for the process and
// shared by every sequencer. The host picks their sizes (the event pool by physical memory).
//
// Taking and returning elements has a short lock of its own, so a MIDI file can be turned into
// tracks on a worker thread while the main thread edits another sequencer under the engine lock.
// The render thread never takes or returns elements, so it never meets this lock.

struct SeqEvent;
struct SeqPart;
struct SeqTrack;

class SeqPools {
 public:
  // Makes the pools; the first call wins and returns true, later calls change nothing.
  static bool init(int tracks, int parts, int events);
  static bool ready();

  // A fresh element (every field at its initial value), or null when the pool is full or was
  // never made.
  static SeqTrack* takeTrack();
  static SeqPart* takePart();
  static SeqEvent* takeEvent();

  // Returns an element; it must have come from its pool.
  static void put(SeqTrack* track);
  static void put(SeqPart* part);
  static void put(SeqEvent* event);

  static int trackCapacity();
  static int partCapacity();
  static int eventCapacity();
  static int tracksInUse();
  static int partsInUse();
  static int eventsInUse();
};
