#pragma once
// Renders a MIDI file through the whole host (audio manager, rack, sequencer front end) with a
// null output stepped as fast as the engine renders. The base of the command-line renderer, the
// render regression tests and the start command's demo.
//
// The output streams: each block goes to the caller's sink as it is rendered, so a render of any
// length holds one block of samples (the WAVE sink of the command-line tool writes it straight to
// the file). A render longer than the options' limit is refused before it starts.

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
  std::vector<std::string> warnings;

  size_t frames() const { return static_cast<size_t>(frameCount); }
};

enum class HeadlessRenderFailure {
  None,
  Options,  // an option out of its range
  Input,    // a missing or damaged MIDI file, bank or resource
  TooLong,  // the render would pass options.maxSeconds
  Output,   // the sink (or the null output) failed
};

// Either the render or a line saying what was wrong, naming the file where a file is at fault.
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

// "H:MM:SS" of a frame count at 44,100 Hz, for messages about lengths.
std::string renderDurationText(int64_t frames);

// FNV-1a over the 16-bit samples, for render regression checks.
uint64_t renderChecksum(const std::vector<int16_t>& samples);

}  // namespace fenz
