/*
 * Turns the bytes of a MIDI file into tracks taken from the shared pools, and packs and unpacks
 * the sound text that travels with them. read gathers the file and passes it to fromBytes, which
 * parses it, builds the tracks and keeps the song without its events. A load owns tracks exactly
 * while tracks.first is set, and release relies on that.
 */
#include "host/sequencer/MidiFileLoad.h"

#include <cstddef>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <utility>

#include "engine/sequencer/SeqPools.h"
#include "engine/sequencer/midifile/MidiFileReader.h"

SequencerMidiSysEx soundRecord(const char* soundText) {
  SequencerMidiSysEx r;
  r.setTag(kSoundRecordTag);
  const size_t n = std::strlen(soundText);
  r.data.assign(soundText, soundText + n);
  r.data.push_back(0);
  return r;
}

std::string soundTextFromPayload(const std::vector<uint8_t>& payload) {
  size_t n = 0;
  while (n < payload.size() && payload[n] != 0) ++n;
  return std::string(payload.begin(), payload.begin() + static_cast<std::ptrdiff_t>(n));
}

MidiFileLoad::~MidiFileLoad() {
  release();
}

// The source's list is emptied as it is taken; if both loads kept the same first track, both
// destructors would give it back to the pools.
MidiFileLoad::MidiFileLoad(MidiFileLoad&& other) noexcept
    : tracks(std::exchange(other.tracks, SeqTrackList{})),
      song(std::move(other.song)),
      soundText(std::move(other.soundText)),
      instrumentName(std::move(other.instrumentName)),
      messages(std::move(other.messages)) {}

MidiFileLoad& MidiFileLoad::operator=(MidiFileLoad&& other) noexcept {
  if (this != &other) {
    // The tracks held so far go back before the list is overwritten, or they would stay taken. The
    // self check above keeps this from freeing the very tracks being assigned.
    release();
    tracks = std::exchange(other.tracks, SeqTrackList{});
    song = std::move(other.song);
    soundText = std::move(other.soundText);
    instrumentName = std::move(other.instrumentName);
    messages = std::move(other.messages);
  }
  return *this;
}

void MidiFileLoad::release() {
  if (tracks.first) Sequencer::releaseTracks(tracks);
}

MidiFileLoad MidiFileLoad::fromBytes(const uint8_t* data, size_t size, float sampleRate,
                                     const std::vector<int>& groupParamCounts) {
  MidiFileLoad load;
  midifile::ReadOptions options;
  options.sampleRate = sampleRate;
  options.recordTags.push_back(midifile::Record::makeTag(kSoundRecordTag));
  options.groupParamCounts = groupParamCounts;
  // The pools are shared with the other sequencers; a file larger than what is free fails as a
  // full pool would, before anything is taken.
  const int freeEvents = SeqPools::eventCapacity() - SeqPools::eventsInUse();
  // With 50,000 events and 49,000 in use the limit is 1,000. A negative count must not reach the
  // cast, which would make it a huge limit.
  options.maxEvents = freeEvents > 0 ? static_cast<size_t>(freeEvents) : 0;

  midifile::ReadResult result = midifile::readMidiFile(data, size, options);
  load.messages = std::move(result.messages);
  if (!result.ok) return load;
  if (result.song.tracks.empty()) {
    load.messages.emplace_back("Sequencer::readMIDI no midi tracks in file\n");
    return load;
  }
  if (!Sequencer::buildTracks(result.song, load.tracks)) return load;

  load.song = std::move(result.song);
  // Swapping with an empty vector frees the memory, where clear() would keep the capacity.
  for (midifile::Track& t : load.song.tracks) std::vector<midifile::Event>().swap(t.events);
  // When several records carry the tag, the last one wins.
  for (const midifile::Record& r : load.song.records)
    if (r.hasTag(kSoundRecordTag)) load.soundText = soundTextFromPayload(r.data);
  const midifile::Track& first = load.song.tracks.front();
  if (first.hasInstrumentName) load.instrumentName = first.instrumentName;
  return load;
}

MidiFileLoad MidiFileLoad::read(const std::string& path, float sampleRate, const std::vector<int>& groupParamCounts) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return {};
  std::vector<uint8_t> bytes;
  char buf[65536];
  // The last, short read fails but still delivers bytes, so gcount decides: 70,000 bytes arrive as
  // 65,536, then 4,464, then 0, which ends the loop.
  while (in.read(buf, sizeof buf) || in.gcount() > 0) {
    bytes.insert(bytes.end(), buf, buf + in.gcount());
    if (bytes.size() > Sequencer::kMaxMidiFileBytes) {
      MidiFileLoad refused;
      refused.messages.emplace_back("Sequencer::readMIDI file too large\n");
      return refused;
    }
  }
  if (in.bad()) {
    MidiFileLoad refused;
    refused.messages.emplace_back("Sequencer::readMIDI cannot read the file\n");
    return refused;
  }
  return fromBytes(bytes.data(), bytes.size(), sampleRate, groupParamCounts);
}
