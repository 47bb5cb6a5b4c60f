#pragma once
// The sequencer's data: tracks hold parts placed at song positions, parts hold time-ordered
// events. All three come from the global pools (SeqPools); their links are plain pointers that
// only the engine-locked editing code changes.

#include <cstdint>
#include <string>

class AudioPerformer;
struct SeqPart;
struct SeqTrack;

enum SeqEventType : int { kSeqKeyOn = 1, kSeqKeyOff = 2, kSeqPitchBend = 3, kSeqController = 4 };

struct SeqEvent {
  int64_t time = 0;                  // frames from the start of its part
  SeqEvent* next = nullptr;          // later event in the part
  SeqEvent* previous = nullptr;      // earlier event in the part
  SeqEvent* linkedPrevious = nullptr;  // a key off: its key on
  SeqEvent* linkedNext = nullptr;      // a key on: its key off
  SeqEvent* noteHead = nullptr;      // first event of the note (the key on for a key off, else itself)
  int key = 0;                       // key number of the performer (key on and off)
  float velocity = 0.0f;             // 0..1; a key off copies its key on's
  int controller = 0;                // MIDI controller number (controller events)
  int group = -1;                    // parameter written by pitch bend and controller; negative none
  int param = -1;
  float value = 0.0f;                // controller 0..1, pitch bend -1..1
  int type = 0;                      // SeqEventType
  SeqPart* part = nullptr;           // owning part; none when detached
};

struct SeqPart {
  int64_t start = 0;  // song position
  SeqPart* next = nullptr;
  SeqPart* previous = nullptr;  // the parts of a track lie in ascending start order
  SeqEvent* firstEvent = nullptr;
  SeqEvent* lastEvent = nullptr;
  SeqTrack* track = nullptr;

  // Sets the event's time and part and links it after every event whose time is <= time
  // (searching back from the last), so events of equal time keep their insertion order.
  void addEvent(SeqEvent* event, long long time);
  // Unlinks the event from this part; its note links are left alone.
  void detachEvent(SeqEvent* event);
};

struct SeqTrack {
  SeqTrack* next = nullptr;
  SeqTrack* previous = nullptr;
  // Plays the track; set by whoever made it. A track without one plays only to the MIDI out.
  AudioPerformer* performer = nullptr;
  SeqPart* firstPart = nullptr;
  SeqPart* lastPart = nullptr;
  bool muted = false;
  // Names read from a MIDI file (empty otherwise); only the main thread touches them.
  std::string instrumentName;
  std::string trackName;

  // Links the part among the track's parts by start, before any part whose start is equal or
  // later, and sets its start and track.
  void linkPart(SeqPart* part, long long start);
  // Unlinks the part and clears its track; the part keeps its events.
  void unlinkPart(SeqPart* part);
};
