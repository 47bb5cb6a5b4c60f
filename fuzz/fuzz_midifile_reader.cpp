// Fuzzes the MIDI file reader: the pure parse, its invariants, the write-and-read-again of what it
// returns, and the build into the sequencer's pools with everything given back afterwards.

#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "engine/sequencer/SeqPools.h"
#include "engine/sequencer/Sequencer.h"
#include "engine/sequencer/midifile/MidiFileReader.h"
#include "engine/sequencer/midifile/MidiFileWriter.h"

namespace {

void check(bool ok, const char* what) {
  if (!ok) {
    std::fprintf(stderr, "midifile_reader_fuzz: %s\n", what);
    __builtin_trap();
  }
}

void checkSong(const midifile::Song& song, const midifile::ReadOptions& options) {
  check(!song.cycleOn || (song.cycleLeft <= song.cycleRight && song.cycleRight >= 0), "cycle on the wrong way round");
  for (const midifile::Track& t : song.tracks) {
    int64_t last = 0;
    for (size_t i = 0; i < t.events.size(); ++i) {
      const midifile::Event& e = t.events[i];
      check(e.time >= last && e.time <= midifile::kMaxFrames, "event time out of order or range");
      last = e.time;
      check(e.type >= midifile::kKeyOn && e.type <= midifile::kController, "event type");
      check(e.key >= 0 && e.key < 128 && e.controller >= 0 && e.controller < 128, "data byte above 7 bits");
      check(e.velocity >= 0.0f && e.velocity <= 1.0f, "velocity");
      check(e.type != midifile::kKeyOff || (e.keyOn >= 0 && static_cast<size_t>(e.keyOn) < i), "key off link");
      if (e.type == midifile::kController && e.group >= 0) {
        check(static_cast<size_t>(e.group) < options.groupParamCounts.size() &&
                  e.param >= 0 && e.param < options.groupParamCounts[static_cast<size_t>(e.group)],
              "controller parameter out of range");
      }
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool pools = Sequencer::initPools(128, 512, 50000);
  (void)pools;

  midifile::ReadOptions options;
  options.recordTags.push_back(midifile::Record::makeTag("fenzpatc"));
  options.maxEvents = 50000;
  const midifile::ReadResult r = midifile::readMidiFile(data, size, options);
  if (r.ok) {
    checkSong(r.song, options);
    // What was read writes and reads again.
    midifile::Song first = r.song;
    if (first.tracks.size() > 1) first.tracks.resize(1);
    // (none when it would pass the size the reader takes: a long gap at a fast tempo)
    const std::vector<uint8_t> bytes = midifile::writeMidiFile(first, options.sampleRate);
    if (!bytes.empty()) {
      const midifile::ReadResult again = midifile::readMidiFile(bytes.data(), bytes.size(), options);
      check(again.ok, "a written file does not read back");
      check(again.song.tracks.size() == 1, "a written file reads back with more than one track");
    }
  }

  // Through the sequencer: its pools must come back to where they were.
  const int tracks = SeqPools::tracksInUse(), parts = SeqPools::partsInUse(), events = SeqPools::eventsInUse();
  Sequencer seq;
  SequencerMidiSysEx sound;
  sound.setTag("fenzpatc");
  float bpm = 0.0f;
  seq.readMIDI(data, size, 44100.0f, &sound, 1, &bpm);
  check(!seq.cycleOn || seq.cycleActive(), "sequencer cycle on the wrong way round");
  while (seq.firstTrack) seq.deleteTrack(seq.firstTrack);
  check(SeqPools::tracksInUse() == tracks && SeqPools::partsInUse() == parts && SeqPools::eventsInUse() == events,
        "pool elements not given back");
  return 0;
}
