#pragma once
// Renders a MIDI file through the whole host (audio manager, rack, sequencer front end) with a
// null output stepped as fast as the engine renders. The base of the command-line renderer, the
// render regression tests and the start command's demo.
//
// The output streams: each block goes to the caller's sink as it is rendered, so a render of any
// length holds one block of samples (the WAVE sink of the command-line tool writes it straight to
// the file). A render longer than the options' limit is refused before it starts.
//
// Every track of the file plays, each through a performer of its own on the synthesizer (a
// format-1 file keeps its tempo in a first track without notes and each part in a track of its
// own; the reader also splits a track of several channels into one track per channel). Past the
// rack's performers, tracks share them in turn. With the arpeggiator on, every track plays
// through the keyboard's performer, which the arpeggiator reads.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace fenz {

// Four hours: far beyond a song, and a WAVE file of 2.5 GB.
constexpr double kDefaultMaxRenderSeconds = 4 * 3600.0;

struct HeadlessRenderOptions {
  std::string midiPath;
  std::string resourceDir;  // wave tables, click sounds and the factory bank
  std::string bankPath;     // a bank file to play from; empty: the factory bank
  int program = -1;         // program to select; -1: the sound inside the MIDI file, else program 0
  int eventRaster = 64;     // 64 or 256
  int maxVoices = 10;       // sounding-voice limit, 1..128
  double tailSeconds = 2.0; // rendered after the last event, for releases and echoes
  double maxSeconds = kDefaultMaxRenderSeconds;  // a longer render is refused before it starts
  int track = 0;            // 0: every track; N: only the file's N-th track (from 1)
  // Frames asked of the output per step, cycled; empty means 256 throughout.
  std::vector<uint32_t> bufferFrames;
};

// Where the rendered blocks go, in order, on the calling thread.
class RenderSink {
 public:
  virtual ~RenderSink() = default;
  // Once, before the first block, with the number of frames that will follow. A text says why the
  // sink cannot take them, and the render does not start.
  virtual std::string begin(int64_t frames) = 0;
  // One block of interleaved stereo frames (44,100 Hz). A text stops the render.
  virtual std::string write(const int16_t* samples, size_t frames) = 0;
};

// Keeps every block in memory: for tests and short renders.
class CollectingSink final : public RenderSink {
 public:
  std::string begin(int64_t) override { return {}; }
  std::string write(const int16_t* samples, size_t frames) override {
    this->samples.insert(this->samples.end(), samples, samples + 2 * frames);
    return {};
  }
  std::vector<int16_t> samples;
};

struct HeadlessRenderResult {
  std::vector<int16_t> samples;  // interleaved stereo, 44,100 Hz: filled by the collecting call only
  int64_t frameCount = 0;        // frames delivered to the sink
  std::string programName;       // the sound that played, as the bank or the file names it (not escaped)
  std::string soundSource;       // "MIDI file", "program N"
  int trackCount = 0;            // the tracks the file gave
  int notes = 0;                 // key-ons in the tracks played: 0 means the render is silence
  std::vector<std::string> warnings;     // what the inputs made the render do otherwise than asked
  std::vector<std::string> diagnostics;  // what the render thread met ("Voice overflow! (3 times)")

  size_t frames() const { return static_cast<size_t>(frameCount); }
};

enum class HeadlessRenderFailure {
  None,
  Options,  // an option out of its range
  Input,    // a missing or damaged MIDI file, bank or resource, or a track the file lacks
  TooLong,  // the render would pass options.maxSeconds
  Output,   // the sink (or the null output) failed
};

// Either the render or a line saying what was wrong, naming the file where a file is at fault, in
// plain words ("x.mid is not a MIDI file", "x.mid ends inside a track").
struct HeadlessRenderOutcome {
  std::optional<HeadlessRenderResult> result;
  std::string error;
  HeadlessRenderFailure failure = HeadlessRenderFailure::None;
};

// Creates the audio manager and the rack for the duration of the call (they are process-wide, so
// no other may exist meanwhile) and destroys them before returning. Leaves no file behind.
HeadlessRenderOutcome renderMidiFile(const HeadlessRenderOptions& options, RenderSink& sink);
// The same into memory (result.samples).
HeadlessRenderOutcome renderMidiFile(const HeadlessRenderOptions& options);

// A message of the MIDI file reader (with or without its prefix and line feed) in plain words, to
// follow the file's name: "is not a MIDI file", "ends inside a track", "has a damaged tempo; ...".
std::string plainMidiFileMessage(const std::string& readerMessage);

// "H:MM:SS" of a frame count at 44,100 Hz, for messages about lengths.
std::string renderDurationText(int64_t frames);

// FNV-1a over the 16-bit samples, for render regression checks.
uint64_t renderChecksum(const std::vector<int16_t>& samples);

}  // namespace fenz
