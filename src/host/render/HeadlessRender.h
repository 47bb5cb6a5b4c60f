#pragma once
// Renders a MIDI file through the whole host (audio manager, rack, sequencer front end) with a
// null output stepped as fast as the engine renders. The base of the command-line renderer, the
// render regression tests and the start command's demo.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace fenz {

struct HeadlessRenderOptions {
  std::string midiPath;
  std::string resourceDir;  // wave tables, click sounds and the factory bank
  std::string bankPath;     // a bank file to play from; empty: the factory bank
  int program = -1;         // program to select; -1: the sound inside the MIDI file, else program 0
  int eventRaster = 64;     // 64 or 256
  int maxVoices = 10;       // sounding-voice limit, 1..128
  double tailSeconds = 2.0; // rendered after the last event, for releases and echoes
  // Frames asked of the output per step, cycled; empty means 256 throughout.
  std::vector<uint32_t> bufferFrames;
};

struct HeadlessRenderResult {
  std::vector<int16_t> samples;  // interleaved stereo, 44,100 Hz
  std::string programName;       // the sound that played
  std::string soundSource;       // "MIDI file", "program N"
  std::vector<std::string> warnings;

  size_t frames() const { return samples.size() / 2; }
};

// Either the render or a text saying what was wrong (a missing or damaged file, a bad option).
struct HeadlessRenderOutcome {
  std::optional<HeadlessRenderResult> result;
  std::string error;
};

// Creates the audio manager and the rack for the duration of the call (they are process-wide, so
// no other may exist meanwhile) and destroys them before returning.
HeadlessRenderOutcome renderMidiFile(const HeadlessRenderOptions& options);

// FNV-1a over the 16-bit samples, for render regression checks.
uint64_t renderChecksum(const std::vector<int16_t>& samples);

}  // namespace fenz
