#pragma once
// Reads a standard MIDI file of any format into a Song: one track per MIDI channel used in each
// track chunk, event times in frames. A pure function over bytes: it touches no sequencer, pool or
// engine state, so it can run on any thread (and under a fuzzer) and the caller links the result
// into a sequencer afterwards.

#include <array>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "engine/sequencer/midifile/MidiFileSong.h"

namespace midifile {

// Song positions beyond this many frames (some 790 years at 44,100 Hz) are refused, so that
// position arithmetic can never overflow.
constexpr int64_t kMaxFrames = int64_t{1} << 40;

struct ReadOptions {
  float sampleRate = 44100.0f;
  // Tags of the caller's records to collect (for instance the sound, "fenzpatc").
  std::vector<std::array<char, kTagLen>> recordTags;
  // Events the result may hold; more fail the read as an exhausted event pool would.
  size_t maxEvents = std::numeric_limits<size_t>::max();
  // Parameter groups a controller-map entry may name, and the number of parameters in each
  // (by default the synthesizer's voice, master and arpeggiator groups).
  std::vector<int> groupParamCounts = {73, 16, 11};
};

struct ReadResult {
  bool ok = false;
  Song song;
  // Every line for the error stream, in the order met, each ending in "\n". On failure the
  // last one (when there is any) says why.
  std::vector<std::string> messages;
};

ReadResult readMidiFile(const uint8_t* data, size_t size, const ReadOptions& options);

}  // namespace midifile
