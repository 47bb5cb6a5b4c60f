#pragma once
// A MIDI file read and built into sequencer tracks away from the engine lock. Parsing a file and
// taking its elements from the pools can take a while, and the render thread must not wait for
// it: the tracks belong to no sequencer until AudioSequencer::linkMidiFile hands them over under
// the lock. A load that is never linked gives its tracks back to the pools when it ends.
//
// The sound travels in the file as our "fenzpatc" record: the sound text and a closing NUL (a
// take's sound text is its program text in the encoded form of host/sequencer/SoundRecord.h).

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/sequencer/Sequencer.h"
#include "engine/sequencer/midifile/MidiFileSong.h"

constexpr char kSoundRecordTag[] = "fenzpatc";

// The record that carries soundText: its bytes and a closing NUL.
SequencerMidiSysEx soundRecord(const char* soundText);
// The sound text in a record's payload: up to its first NUL, or all of it when a file from
// elsewhere left the NUL out.
std::string soundTextFromPayload(const std::vector<uint8_t>& payload);

class MidiFileLoad {
 public:
  MidiFileLoad() = default;
  ~MidiFileLoad();
  MidiFileLoad(MidiFileLoad&& other) noexcept;
  MidiFileLoad& operator=(MidiFileLoad&& other) noexcept;
  MidiFileLoad(const MidiFileLoad&) = delete;
  MidiFileLoad& operator=(const MidiFileLoad&) = delete;

  // Reads the file at path (at most Sequencer::kMaxMidiFileBytes) and builds its tracks. A file
  // that does not open gives an empty load without a message; a file the reader refuses gives one
  // with the reader's messages in messages (nothing is printed: the caller words and shows them).
  // groupParamCounts holds the number of parameters
  // in each group of the instrument; controller-map entries outside it are refused. Any thread:
  // only the pools' own lock is taken.
  static MidiFileLoad read(const std::string& path, float sampleRate, const std::vector<int>& groupParamCounts);
  static MidiFileLoad fromBytes(const uint8_t* data, size_t size, float sampleRate,
                                const std::vector<int>& groupParamCounts);

  // Whether there are tracks to link.
  bool ok() const { return tracks.first != nullptr; }

  SeqTrackList tracks;                        // built, in no sequencer yet
  midifile::Song song;                        // the file's tempo, cycle and track names (events dropped once built)
  std::optional<std::string> soundText;       // from the "fenzpatc" record
  std::optional<std::string> instrumentName;  // of the first track, when the file names one
  // What the reader said, one line each with its line feed: why the file was refused, or what it
  // mended in a file it read.
  std::vector<std::string> messages;

 private:
  void release();
};
