#pragma once
// The front of one engine Sequencer for the rest of the program: the transport, editing of
// tracks, parts and events, and MIDI files that carry the sound. The rack keeps four of them; the
// tape recorder, the media library and the main screen drive them.
//
// Tracks, parts and events are handed out as opaque handles (pointers to types this header only
// names); callers pass them back and never look inside.
//
// Threads: callers are on the main thread. The render thread plays the engine's current sequencer
// inside the engine lock, so every change to the sequence, the transport or the pools takes the
// same lock. The readers (track and part walks, the handle accessors, the event positions, the
// cycle state) take no lock: the render thread never changes what they read, and they run on the
// thread that makes the changes. The song position moves on the render thread, so seqGetPos and
// seqInPlay take the lock.

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "host/sequencer/SequencerPoolSizes.h"

class AudioEngine;
class AudioPerformer;
class MidiFileLoad;
class Sequencer;
class SequencerMidiOut;
struct SeqEvent;
struct SeqPart;
struct SeqTrack;

class AudioSequencer {
 public:
  // The engine this sequencer plays in and the engine lock its render thread holds. The first
  // front end of the process makes the global pools, sized by the physical memory the probe reads.
  AudioSequencer(AudioEngine* engine, std::mutex& engineLock, PhysicalMemoryProbe probe = physicalMemoryBytes);
  // Gives every track back to the pools and, when this sequencer is the engine's current one,
  // leaves the engine without one.
  ~AudioSequencer();
  AudioSequencer(const AudioSequencer&) = delete;
  AudioSequencer& operator=(const AudioSequencer&) = delete;

  // What the global pools hold; all zero before any are made.
  static SequencerPoolSizes poolSizes();

  Sequencer* getSequencer() const { return sequencer.get(); }
  AudioEngine* getEngine() const { return engine; }

  // ---- transport
  // Makes this the sequencer the engine plays and starts it at the engine's sample time.
  void seqStart();
  // Stops and releases every key its tracks hold; the engine keeps it as its current sequencer.
  void seqStop();
  bool seqInPlay() const;
  int64_t seqGetPos() const;
  // Moves the song position and nothing else.
  void seqSetPos(int64_t pos);
  // A jump while playing: the next block keeps its engine time, and every key is released.
  void seqSetNewPos(int64_t pos);
  // To where playing last started, or to 0 when already there.
  void seqRewind();
  void seqSetCycle(bool on);
  // Stored as given; with left beyond right the cycle does not loop, whatever the switch says.
  void seqSetCycleLeft(int64_t left, int64_t right);
  // Whether the cycle loops: switched on, with the locators in order.
  bool seqInCycle() const;
  // The cycle's switch alone, whatever its locators (the loop button shows it and switches it off).
  bool seqCycleIsOn() const;
  int64_t getCycleLeft() const;
  int64_t getCycleRight() const;
  // Scales the recorded velocities (1.0 plays them as recorded).
  void setVolume(float volume);
  // Where what the sequencer plays is mirrored (MidiOut's bridge), or null for nowhere.
  void setMidiOut(SequencerMidiOut* out);
  SequencerMidiOut* getMidiOut() const;
  // Logs the whole sequence, one line per track, part and event.
  void debug() const;
  std::vector<std::string> debugLines() const;

  // ---- tracks, parts and events (each change under the engine lock)
  // A new last track played by performer; null when the track pool is full.
  SeqTrack* newTrack(AudioPerformer* performer);
  // Deletes a track of this sequencer with all it holds; a track of another one is left alone.
  void deleteTrack(SeqTrack* track);
  void deleteAllTracks();
  // Mutes every other track and unmutes this one; null unmutes all.
  void soloTrack(SeqTrack* track);
  SeqTrack* getTrack(int index) const;
  int getCountTracks() const;

  // A new part at pos, before any part of the track that starts there or later; null when the
  // part pool is full.
  SeqPart* newPart(SeqTrack* track, int64_t pos);
  void deletePart(SeqPart* part);
  // Unlinks the part from its track; the part stays allocated and keeps its events.
  void removePart(SeqPart* part, SeqTrack* track);
  // Links a part into the track at pos, taking it out of any track it was in.
  void addPart(SeqPart* part, SeqTrack* track, int64_t pos);
  void setTrack(SeqTrack* track, bool muted);
  void setTrack(SeqTrack* track, AudioPerformer* performer);

  // Events; positions are frames from the part's start. Each is null when the event pool is
  // empty ("Event Pool empty" on the error stream).
  SeqEvent* newKeyOnEvent(SeqPart* part, int key, float velocity, int64_t pos);
  // The key on's key off, in the key on's part. A pos at or before the key on is pushed later by
  // whole event rasters until it falls after it. Null for an event that is not a key on, or whose
  // note already has its key off.
  SeqEvent* newKeyOffEvent(SeqEvent* keyOn, int64_t pos);
  // A whole note; returns its key on, or null (and no half note) when either event was refused.
  SeqEvent* newKeyOnOffEvents(SeqPart* part, int key, float velocity, int64_t pos, int64_t duration);
  SeqEvent* newPitchBendEvent(SeqPart* part, float value, int64_t pos, int group, int param);
  SeqEvent* newControllerEvent(SeqPart* part, int controller, float value, int64_t pos, int group, int param);
  // Deletes the whole note the event belongs to (either half of a note deletes both).
  void deleteEventAndLinks(SeqEvent* event);
  // The earliest first event over the tracks that have events, -1 when none has.
  int64_t seqGetFirstEventPos() const;
  // The latest last event over all tracks, 0 when there are none.
  int64_t seqGetLastEventPos() const;

  // ---- accessors on handles (no lock)
  static SeqPart* getPart(SeqTrack* track, int index);
  static SeqEvent* getFirstEvent(SeqPart* part);
  static SeqEvent* getLastEvent(SeqPart* part);
  static SeqEvent* getNextEvent(SeqEvent* event);
  static SeqEvent* getPrevEvent(SeqEvent* event);
  // A key on's key off.
  static SeqEvent* getNextLinkedEvent(SeqEvent* event);
  static int64_t getEventSampleTime(SeqEvent* event);
  static int getEventKeyNumber(SeqEvent* event);
  static bool isKeyOnEvent(SeqEvent* event);
  static bool isKeyOffEvent(SeqEvent* event);
  static bool hasEvents(SeqTrack* track);
  // The names a MIDI file gave the track; empty when it had none.
  static const std::string& getTrackName(SeqTrack* track);
  static const std::string& getInstrumentName(SeqTrack* track);
  // The earliest first event over the track's parts, -1 when no part has events.
  static int64_t seqGetFirstEventPos(SeqTrack* track);
  // The latest last event over the track's parts, 0 when none has.
  static int64_t seqGetLastEventPos(SeqTrack* track);

  // ---- MIDI files
  // Writes the first unmuted track that has parts as a MIDI file with the sound text as its
  // "fenzpatc" record (none when soundText is null; a take's is soundRecordFromProgramText of its
  // program text). The file is written beside path and renamed
  // over it, so a failed save leaves the old file whole. No lock: it only reads the sequence.
  bool saveMidiFile(const std::string& path, const std::string& instrumentName, const char* soundText, float bpm);
  // Appends the file's tracks to this sequencer (without performers) and takes over its cycle;
  // returns the first new track, or null when the file cannot be opened (no message) or is
  // refused (the reader's message on the error stream). On success the outputs that are not null
  // receive the file's sound text (when it has one), the first track's instrument name (when it
  // has one) and the tempo; on failure they are left untouched. The file is parsed outside the
  // engine lock, which is taken only to link the tracks in.
  SeqTrack* loadMidiFile(const std::string& path, std::string* instrumentName, std::string* soundText, float* bpm);
  // The two halves of loadMidiFile. readMidiFile runs on any thread and takes no engine lock; the
  // controller map is checked against the synthesizer's parameters (engine slot 0). It prints
  // nothing: the reader's messages are in the load.
  MidiFileLoad readMidiFile(const std::string& path) const;
  SeqTrack* linkMidiFile(MidiFileLoad& load, std::string* instrumentName, std::string* soundText, float* bpm);

 private:
  static void makePoolsOnce(PhysicalMemoryProbe probe);
  bool ownsTrack(const SeqTrack* track) const;
  SeqEvent* addKeyOn(SeqPart* part, int key, float velocity, int64_t pos);
  SeqEvent* addKeyOff(SeqEvent* keyOn, int64_t pos);
  SeqEvent* addControl(SeqPart* part, int type, int controller, float value, int64_t pos, int group, int param);

  AudioEngine* engine;
  std::mutex& engineLock;
  std::unique_ptr<Sequencer> sequencer;
};
