#pragma once
// Writes a song's first track as a standard MIDI file of format 0: 960 ticks per quarter note,
// every event on channel 1, with the instrument name, the tempo, the caller's records, the cycle
// and the controller map in front of the events.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/sequencer/midifile/MidiFileSong.h"

namespace midifile {

constexpr int kTicksPerQuarter = 960;

// The largest file written by default: what the sequencer reads back.
constexpr size_t kMaxFileBytes = size_t{64} << 20;

// Microseconds per quarter note written for bpm: (int)(60,000,000 / bpm), 500,000 for a bpm that
// is not a positive number, held within the 24 bits of the tempo meta.
uint32_t tempoMicroseconds(float bpm);

// The whole file. song.tracks[0] is written (an empty track when there is none, so the file
// still reads back with its records); its events must be in time order. Event times are
// converted to ticks from their absolute frame times, so no rounding error adds up.
//
// A file longer than maxBytes is not made: the result is empty. The size is checked before each
// piece is added (a long gap at a slow tempo is bridged by one empty meta per 2^28 - 1 ticks, so
// a short song can ask for gigabytes), so no more than maxBytes is ever built.
std::vector<uint8_t> writeMidiFile(const Song& song, float sampleRate, size_t maxBytes = kMaxFileBytes);

}  // namespace midifile
