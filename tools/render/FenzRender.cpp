// fenzsynth-render: plays a MIDI file through FenzSynth without a sound card and writes the
// result as a 44,100 Hz 16-bit stereo WAVE file, block by block as it renders; with --play it also
// plays it on the default audio device when there is one. A file named with -o is replaced; the
// default one (the MIDI file's name with .wav, in the working folder) never replaces a file, which
// may be a recording of the same name.
//
// Exit status: 0 done, 1 a file could not be read or written, 2 a usage error.

#include <signal.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "common/FenzLog.h"
#include "common/FenzText.h"
#include "host/render/HeadlessRender.h"
#include "platform/audio_file/WaveFileWriter.h"
#include "platform/audio_output/AudioOutputFactory.h"
#include "platform/audio_output/RtAudioOutput.h"
#include "platform/folders/Folders.h"

namespace {

const char kUsage[] =
    "usage: fenzsynth-render [options] MIDI-FILE\n"
    "\n"
    "Plays MIDI-FILE through the synthesizer and writes a 44,100 Hz 16-bit stereo WAVE file.\n"
    "The sound stored inside the file plays, unless --program names one of the bank.\n"
    "\n"
    "  -o, --out FILE        the WAVE file to write, replacing a file of that name (default:\n"
    "                        MIDI-FILE's name with .wav, here, which never replaces a file)\n"
    "  -b, --bank FILE       a bank file to play from (default: the factory bank)\n"
    "  -p, --program N       program 0..223 of the bank instead of the file's own sound\n"
    "  -r, --raster N        event raster in frames: 64 (default) or 256\n"
    "  -v, --voices N        sounding-voice limit, 1..128 (default 10)\n"
    "  -t, --tail SECONDS    time rendered after the last event (default 2)\n"
    "      --max-length SECONDS\n"
    "                        refuse a render longer than this (default 14400, four hours);\n"
    "                        past 6.8 hours the file is written as RF64\n"
    "      --play            also play the result on the default audio device (renders of up to\n"
    "                        ten minutes)\n"
    "      --resources DIR   the folder of the wave tables, click sounds and factory bank\n"
    "  -h, --help            this text\n"
    "\n"
    "Exit status: 0 done, 1 a file could not be read or written, 2 a usage error.\n";

// Set by SIGINT and SIGTERM: the render stops at the next block and its temporary file is removed.
volatile sig_atomic_t gInterrupted = 0;

void onInterrupt(int signal) {
  gInterrupted = signal;
}

// Kept in memory for --play: ten minutes of stereo 16-bit is 106 MB.
constexpr int64_t kMaxPlayFrames = int64_t{44100} * 600;

// What the person at the terminal sees of a name or a path from outside.
std::string shown(const std::string& text) {
  return FenzPrintable(text);
}

// Every line of ours goes out after what the program log still holds, so the order is kept.
void say(FILE* to, const std::string& line) {
  FenzLogFlush();
  std::fprintf(to, "%s\n", line.c_str());
  std::fflush(to);
}

int fail(const std::string& message) {
  say(stderr, "fenzsynth-render: " + shown(message));
  FenzLogShutdown();
  return 1;
}

int usageError(const std::string& message) {
  say(stderr, "fenzsynth-render: " + shown(message) + "; try --help");
  FenzLogShutdown();
  return 2;
}

// Streams the render into the WAVE file, and keeps a copy for --play when it is short enough.
class WaveSink final : public fenz::RenderSink {
 public:
  WaveSink(std::string path, fenz::ExistingFile existing, bool keep)
      : path_(std::move(path)), existing_(existing), keep_(keep) {}
  std::string begin(int64_t frames) override {
    keep_ = keep_ && frames <= kMaxPlayFrames;
    if (keep_) kept.reserve(static_cast<size_t>(frames) * 2);
    const fenz::AudioFileStatus s = writer_.open(path_, fenz::waveContainerFor(frames), existing_);
    return s.ok() ? std::string() : s.error;
  }
  std::string write(const int16_t* samples, size_t frames) override {
    if (gInterrupted) return "interrupted";
    if (keep_) kept.insert(kept.end(), samples, samples + 2 * frames);
    const fenz::AudioFileStatus s = writer_.write(samples, frames);
    return s.ok() ? std::string() : s.error;
  }
  std::string commit() {
    const fenz::AudioFileStatus s = writer_.commit();
    return s.ok() ? std::string() : s.error;
  }
  bool keptAll() const { return keep_; }
  std::vector<int16_t> kept;

 private:
  std::string path_;
  fenz::ExistingFile existing_;
  bool keep_;
  fenz::WaveFileWriter writer_;  // abandoned (no file left) unless committed
};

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

// Plays on the first sound device that opens (JACK, PulseAudio, ALSA); the reasons when none does.
bool play(const std::vector<int16_t>& samples, std::string& why) {
  BufferPlayer player(samples.data(), samples.size() / 2);
  std::unique_ptr<fenz::AudioOutput> out;
  for (fenz::RtAudioOutput::Api api : fenz::audioApiOrder("")) {
    fenz::RtAudioOutput::Options o;
    o.api = api;
    auto candidate = std::make_unique<fenz::RtAudioOutput>(o);
    std::string reason;
    if (candidate->open(player, &reason)) {
      out = std::move(candidate);
      break;
    }
    why += (why.empty() ? "" : "; ") + reason;
  }
  if (!out) return false;
  std::string error;
  if (!out->start(&error)) {
    why = "the audio output does not start: " + error;
    return false;
  }
  say(stdout, "Playing on " + out->info().backend + " (" + shown(out->info().device) + ")...");
  while (!player.done() && out->isRunning() && !gInterrupted)
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  std::this_thread::sleep_for(std::chrono::milliseconds(static_cast<int>(out->info().latencySeconds * 1000) + 100));
  out->stop();
  out->close();
  return true;
}

bool parseInt(const char* text, int& out) {
  char* end = nullptr;
  errno = 0;
  const long v = std::strtol(text, &end, 10);
  if (!text[0] || *end || errno != 0 || v < -1000000 || v > 1000000) return false;
  out = static_cast<int>(v);
  return true;
}

bool parseDouble(const char* text, double& out) {
  char* end = nullptr;
  out = std::strtod(text, &end);
  return text[0] && !*end && std::isfinite(out);
}

}  // namespace

int main(int argc, char** argv) {
  // What the readers log (a damaged bank, a wave file) reaches the terminal; no log file is made.
  FenzLogStartConsole();
  fenz::HeadlessRenderOptions options;
  std::string outPath, resources;
  bool wantPlay = false;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    const char* v = nullptr;
    auto value = [&]() -> bool {
      if (i + 1 >= argc) return false;
      v = argv[++i];
      return true;
    };
    if (a == "-h" || a == "--help") {
      std::fputs(kUsage, stdout);
      FenzLogShutdown();
      return 0;
    } else if (a == "-o" || a == "--out") {
      if (!value()) return usageError(a + " needs a file name");
      outPath = v;
    } else if (a == "-b" || a == "--bank") {
      if (!value()) return usageError(a + " needs a file name");
      options.bankPath = v;
    } else if (a == "-p" || a == "--program") {
      if (!value() || !parseInt(v, options.program) || options.program < 0 || options.program > 223)
        return usageError(a + " needs a program number 0..223");
    } else if (a == "-r" || a == "--raster") {
      if (!value() || !parseInt(v, options.eventRaster) || (options.eventRaster != 64 && options.eventRaster != 256))
        return usageError(a + " needs 64 or 256");
    } else if (a == "-v" || a == "--voices") {
      if (!value() || !parseInt(v, options.maxVoices) || options.maxVoices < 1 || options.maxVoices > 128)
        return usageError(a + " needs a number 1..128");
    } else if (a == "-t" || a == "--tail") {
      if (!value() || !parseDouble(v, options.tailSeconds) || options.tailSeconds < 0 || options.tailSeconds > 600)
        return usageError(a + " needs a number of seconds, 0..600");
    } else if (a == "--max-length") {
      if (!value() || !parseDouble(v, options.maxSeconds) || !(options.maxSeconds > 0) || options.maxSeconds > 1e7)
        return usageError(a + " needs a number of seconds above 0");
    } else if (a == "--play") {
      wantPlay = true;
    } else if (a == "--resources") {
      if (!value()) return usageError(a + " needs a folder");
      resources = v;
    } else if (!a.empty() && a[0] == '-' && a != "-") {
      return usageError("unknown option " + a);
    } else if (options.midiPath.empty()) {
      options.midiPath = a;
    } else {
      return usageError("one MIDI file at a time");
    }
  }
  if (options.midiPath.empty()) return usageError("no MIDI file named");
  if (resources.empty()) {
    const std::optional<std::string> found = fenz::findResourceDir();
    if (!found) return fail("cannot find the resource folder (wave_0.bin); name it with --resources");
    resources = *found;
  }
  options.resourceDir = resources;
  // Only a file the user named is replaced; the default name may be a recording of the user's.
  const fenz::ExistingFile existing = outPath.empty() ? fenz::ExistingFile::Keep : fenz::ExistingFile::Replace;
  if (outPath.empty()) {
    outPath = std::filesystem::path(options.midiPath).stem().string() + ".wav";
    std::error_code ec;
    if (std::filesystem::exists(std::filesystem::symlink_status(outPath, ec)))
      return fail(outPath + " exists already; name the output with -o to replace it");
  }

  WaveSink sink(outPath, existing, wantPlay);
  struct sigaction stop {};
  stop.sa_handler = onInterrupt;
  sigaction(SIGINT, &stop, nullptr);
  sigaction(SIGTERM, &stop, nullptr);
  const fenz::HeadlessRenderOutcome outcome = fenz::renderMidiFile(options, sink);
  if (gInterrupted) {
    say(stderr, "fenzsynth-render: interrupted; " + shown(outPath) + " was not written");
    FenzLogShutdown();
    return 128 + gInterrupted;
  }
  if (!outcome.result) {
    switch (outcome.failure) {
      case fenz::HeadlessRenderFailure::Options:
        return usageError(outcome.error);
      case fenz::HeadlessRenderFailure::TooLong:
        return fail(outcome.error + " (raise it with --max-length)");
      case fenz::HeadlessRenderFailure::Output:
        return fail("cannot write " + outPath + ": " + outcome.error);
      default:
        return fail(outcome.error);
    }
  }
  const fenz::HeadlessRenderResult& r = *outcome.result;
  for (const std::string& w : r.warnings) say(stderr, "fenzsynth-render: " + shown(w));
  if (const std::string error = sink.commit(); !error.empty()) return fail("cannot write " + outPath + ": " + error);

  const std::string where = shown(std::filesystem::absolute(outPath).string());
  char seconds[32];
  std::snprintf(seconds, sizeof seconds, "%.1f s", static_cast<double>(r.frameCount) / 44100.0);
  say(stdout, std::string("Rendered ") + seconds + " of \"" + shown(r.programName) + "\" (" + r.soundSource +
                  ") into " + where);
  if (wantPlay) {
    std::string why;
    if (!sink.keptAll())
      say(stdout, "Not playing a render longer than ten minutes; it is in " + where);
    else if (!play(sink.kept, why))
      say(stdout, "No audio device to play on (" + shown(why) + "); the render is in " + where);
  }
  FenzLogShutdown();
  return 0;
}
