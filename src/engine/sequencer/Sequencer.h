#pragma once
// The engine's multi-track note player. While it plays, the engine calls run() at the start of
// every block (on the render thread, inside the engine lock): the events that fall into the block
// go to each track's performer as key presses and releases, pitch bend and controllers are written
// into the performer's instrument's edit program, and everything is mirrored to the MIDI out.
// Editing and transport calls come from the main thread under the same lock.

#include <cstdint>
#include <istream>
#include <ostream>
#include <vector>

#include "engine/core/AudioGenerator.h"
#include "engine/sequencer/SeqElements.h"
#include "engine/sequencer/midifile/MidiFileSong.h"

// One of our own system-exclusive records in a MIDI file, named by an 8-byte tag (not
// NUL-terminated). The writer stores data; the reader fills data for a tag it finds.
struct SequencerMidiSysEx {
  char tag[8] = {};
  std::vector<uint8_t> data;
  bool found = false;  // set by readMIDI

  int length() const { return static_cast<int>(data.size()); }
  void setTag(const char* t);
};

// Tracks made from a MIDI file that belong to no sequencer yet.
struct SeqTrackList {
  SeqTrack* first = nullptr;
  SeqTrack* last = nullptr;
};

class Sequencer : public SequencerRoot {
 public:
  enum State { kStopped = 0, kPlaying = 1 };
  static constexpr size_t kMaxMidiFileBytes = size_t{64} << 20;

  Sequencer() = default;
  ~Sequencer() override = default;  // tracks stay in the pools
  Sequencer(const Sequencer&) = delete;
  Sequencer& operator=(const Sequencer&) = delete;

  // The global pools; the first call makes them, later ones change nothing.
  static bool initPools(int tracks, int parts, int events);

  // A new track after the last one, not muted, no names, no performer; null when the pool is full.
  SeqTrack* newTrack();
  // A fresh event from the pool; null, with "Event Pool empty" on the error stream, when full.
  static SeqEvent* newEvent();
  // A new part at start, linked among the track's parts; null when the pool is full.
  static SeqPart* newPart(SeqTrack* track, long long start);
  // Returns every event of the part and the part itself to the pools. Events of other parts that
  // were linked to them (a key off in a later part) lose the link.
  static void deletePart(SeqPart* part);
  void deleteTrack(SeqTrack* track);
  // Deletes the event's note: from its note head along the linked-next chain.
  static void deleteEventAndLinks(SeqEvent* event);

  void start(long long engineTime);
  void stop();
  void allKeysOff();
  void run(unsigned long N) override;
  void runWithoutCycle(unsigned long N);

  // The cycle loops only while on and left <= right (inclusive right end); with the locators the
  // wrong way round it is off, whatever the flag says.
  bool cycleActive() const { return cycleOn && cycleLeft <= cycleRight; }
  // The inclusive end of the loop as it plays: at least cycleMinFrames after cycleLeft. A shorter
  // loop would replay its first events many times a block, faster than the engine can place
  // events; the locators themselves stay as they were set.
  int64_t playedCycleRight() const;
  long long engineTimeOf(long long songPosition) const { return songPosition - startPosition + startTime; }

  // MIDI files: reads into new tracks appended to this sequencer and returns the first, or null
  // (with the reason on the error stream) leaving the sequencer as it was.
  SeqTrack* readMIDI(std::istream& in, float sampleRate, SequencerMidiSysEx* records, int recordCount, float* bpm);
  SeqTrack* readMIDI(const uint8_t* bytes, size_t size, float sampleRate, SequencerMidiSysEx* records,
                     int recordCount, float* bpm);
  // Writes the first unmuted track that has parts; false when the stream failed.
  bool writeMIDI(std::ostream& out, float sampleRate, const char* name, const SequencerMidiSysEx* records,
                 int recordCount, float bpm) const;
  std::vector<uint8_t> midiFileBytes(float sampleRate, const char* name, const SequencerMidiSysEx* records,
                                     int recordCount, float bpm) const;

  // The two halves of reading for callers that parse outside the engine lock: turn a parsed file
  // into tracks (any thread; only the pools' own lock is taken), then, under the engine lock, hand
  // them to the sequencer together with the file's cycle. A list that is not adopted is released.
  static bool buildTracks(const midifile::Song& song, SeqTrackList& out);
  static void releaseTracks(SeqTrackList& list);
  SeqTrack* adoptTracks(SeqTrackList& list);
  void setCycleFromFile(const midifile::Song& song);

  SeqTrack* firstTrack = nullptr;
  SeqTrack* lastTrack = nullptr;
  int64_t position = 0;       // song position of the next frame to play
  int64_t stopPosition = 0;   // position when stop was last called
  int64_t startPosition = 0;  // position at the last start, moved by jumps
  int64_t startTime = 0;      // engine sample time at the last start
  int64_t cycleLeft = 0;
  int64_t cycleRight = 10000000;  // inclusive
  int state = kStopped;
  float velocityScale = 1.0f;  // the front end's volume
  SequencerMidiOut* midiOut = nullptr;
  bool cycleOn = false;
  int64_t cycleMinFrames = 64;  // one event raster; the front end sets its engine's

 private:
  void releaseAllKeys(long long engineTime);
  void playEvent(AudioPerformer* performer, const SeqEvent& e, long long engineTime);
  midifile::Song songForWriting(const char* name, const SequencerMidiSysEx* records, int recordCount,
                                float bpm) const;
};
