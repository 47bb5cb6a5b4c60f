// fenzsynth-render: plays a MIDI file through FenzSynth without a sound card and writes the
// result as a 44,100 Hz 16-bit stereo WAVE file; with --play it also plays it on the default
// audio device when there is one.

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>

#include "common/FenzLog.h"
#include "host/render/HeadlessRender.h"
#include "platform/audio_file/WaveFileWriter.h"
#include "platform/audio_output/AudioOutputFactory.h"
#include "platform/folders/Folders.h"

namespace {

const char kUsage[] =
    "usage: fenzsynth-render [options] MIDI-FILE\n"
    "\n"
    "Plays MIDI-FILE through the synthesizer and writes a 44,100 Hz 16-bit stereo WAVE file.\n"
    "The sound stored inside the file plays, unless --program names one of the bank.\n"
    "\n"
    "  -o, --out FILE      the WAVE file to write (default: MIDI-FILE's name with .wav, here)\n"
    "  -b, --bank FILE     a bank file to play from (default: the factory bank)\n"
    "  -p, --program N     program 0..223 of the bank instead of the file's own sound\n"
    "  -r, --raster N      event raster in frames: 64 (default) or 256\n"
    "  -v, --voices N      sounding-voice limit, 1..128 (default 10)\n"
    "  -t, --tail SECONDS  time rendered after the last event (default 2)\n"
    "      --play          also play the result on the default audio device\n"
    "      --resources DIR the folder of the wave tables, click sounds and factory bank\n"
    "  -h, --help          this text\n";

// Streams a rendered buffer to an audio output.
class BufferPlayer final : public fenz::AudioRenderer {
 public:
  BufferPlayer(const int16_t* samples, size_t frames) : samples_(samples), frames_(frames) {}
  void renderAudio(int16_t* out, uint32_t frames) override {
    size_t pos = pos_.load(std::memory_order_relaxed);
    for (uint32_t i = 0; i < frames; ++i, ++pos) {
      out[2 * i] = pos < frames_ ? samples_[2 * pos] : 0;
      out[2 * i + 1] = pos < frames_ ? samples_[2 * pos + 1] : 0;
    }
    pos_.store(pos, std::memory_order_relaxed);
  }
  bool done() const { return pos_.load(std::memory_order_relaxed) >= frames_; }

 private:
  const int16_t* samples_;
  size_t frames_;
  std::atomic<size_t> pos_{0};
};

bool parseInt(const char* text, int& out) {
  char* end = nullptr;
  const long v = std::strtol(text, &end, 10);
  if (!text[0] || *end || v < -1000000 || v > 1000000) return false;
  out = static_cast<int>(v);
  return true;
}

bool parseDouble(const char* text, double& out) {
  char* end = nullptr;
  out = std::strtod(text, &end);
  return text[0] && !*end && std::isfinite(out);
}

int fail(const std::string& message) {
  std::fprintf(stderr, "fenzsynth-render: %s\n", message.c_str());
  return 1;
}

// Plays on the default device; false when there is none (the output fell back to silence).
bool play(const fenz::HeadlessRenderResult& r) {
  BufferPlayer player(r.samples.data(), r.frames());
  fenz::AudioOutputSettings settings;
  std::unique_ptr<fenz::AudioOutput> out = fenz::openAudioOutput(settings, player);
  if (out->info().backend == "null") return false;
  std::string error;
  if (!out->start(&error)) {
    std::fprintf(stderr, "fenzsynth-render: the audio output does not start: %s\n", error.c_str());
    return false;
  }
  std::printf("Playing on %s (%s)...\n", out->info().backend.c_str(), out->info().device.c_str());
  std::fflush(stdout);
  while (!player.done() && out->isRunning()) std::this_thread::sleep_for(std::chrono::milliseconds(50));
  std::this_thread::sleep_for(std::chrono::milliseconds(static_cast<int>(out->info().latencySeconds * 1000) + 100));
  out->stop();
  out->close();
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  fenz::HeadlessRenderOptions options;
  std::string outPath, resources;
  bool wantPlay = false;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    auto value = [&](const char* what) -> const char* {
      if (i + 1 >= argc) {
        fail(a + " needs " + what);
        std::exit(2);
      }
      return argv[++i];
    };
    if (a == "-h" || a == "--help") {
      std::fputs(kUsage, stdout);
      return 0;
    } else if (a == "-o" || a == "--out") {
      outPath = value("a file name");
    } else if (a == "-b" || a == "--bank") {
      options.bankPath = value("a file name");
    } else if (a == "-p" || a == "--program") {
      if (!parseInt(value("a number"), options.program)) return fail("--program needs a number 0..223");
    } else if (a == "-r" || a == "--raster") {
      if (!parseInt(value("64 or 256"), options.eventRaster)) return fail("--raster needs 64 or 256");
    } else if (a == "-v" || a == "--voices") {
      if (!parseInt(value("a number"), options.maxVoices)) return fail("--voices needs a number 1..128");
    } else if (a == "-t" || a == "--tail") {
      if (!parseDouble(value("seconds"), options.tailSeconds)) return fail("--tail needs a number of seconds");
    } else if (a == "--play") {
      wantPlay = true;
    } else if (a == "--resources") {
      resources = value("a folder");
    } else if (!a.empty() && a[0] == '-') {
      std::fputs(kUsage, stderr);
      return fail("unknown option " + a);
    } else if (options.midiPath.empty()) {
      options.midiPath = a;
    } else {
      return fail("only one MIDI file at a time");
    }
  }
  if (options.midiPath.empty()) {
    std::fputs(kUsage, stderr);
    return 2;
  }
  if (resources.empty()) {
    const std::optional<std::string> found = fenz::findResourceDir();
    if (!found) return fail("cannot find the resource folder (wave_0.bin); name it with --resources");
    resources = *found;
  }
  options.resourceDir = resources;
  if (outPath.empty()) outPath = std::filesystem::path(options.midiPath).stem().string() + ".wav";

  fenz::HeadlessRenderOutcome outcome = fenz::renderMidiFile(options);
  if (!outcome.result) return fail(outcome.error);
  const fenz::HeadlessRenderResult& r = *outcome.result;
  for (const std::string& w : r.warnings) std::fprintf(stderr, "fenzsynth-render: %s\n", w.c_str());

  const fenz::AudioFileStatus saved = fenz::writeWaveFile(outPath, r.samples.data(), r.frames());
  if (!saved.ok()) return fail("cannot write " + outPath + ": " + saved.error);
  const std::string shown = std::filesystem::absolute(outPath).string();
  std::printf("Rendered %.1f s of \"%s\" (%s) into %s\n", static_cast<double>(r.frames()) / 44100.0,
              r.programName.c_str(), r.soundSource.c_str(), shown.c_str());
  if (wantPlay && !play(r)) std::printf("No audio device to play on; the WAVE file is %s\n", shown.c_str());
  return 0;
}
