// fenzsynth-render: plays a MIDI file through FenzSynth without a sound card and writes the
// result as a 44,100 Hz 16-bit stereo WAVE file, block by block as it renders; with --play it also
// plays it on the default audio device when there is one. A file named with -o is replaced; the
// default one (the MIDI file's name with .wav, in the working folder) never replaces a file, which
// may be a recording of the same name.
//
// It prints its result, or one line saying what went wrong. What the host logs while it renders,
// and whatever the engine and the audio libraries write to standard error, goes to the program
// log; --verbose shows the log on standard error as well.
//
// Exit status: 0 done, 1 a file could not be read or written, 2 a usage error.

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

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
#include "platform/PlatformLog.h"
#include "platform/audio_file/WaveFileWriter.h"
#include "platform/audio_output/AudioOutputFactory.h"
#include "platform/audio_output/RtAudioOutput.h"
#include "platform/folders/AppFolders.h"
#include "platform/folders/EnsureFolder.h"
#include "platform/folders/Folders.h"

namespace {

const char kVersion[] = FENZ_VERSION;

const char kUsage[] =
    "usage: fenzsynth-render [options] MIDI-FILE\n"
    "\n"
    "Plays MIDI-FILE through the synthesizer and writes a 44,100 Hz 16-bit stereo WAVE file.\n"
    "Every track of the file plays; the sound stored inside the file plays, unless --program\n"
    "names one of the bank.\n"
    "\n"
    "  -o, --out FILE        the WAVE file to write, replacing a file of that name (default:\n"
    "                        MIDI-FILE's name with .wav, here, which never replaces a file)\n"
    "  -b, --bank FILE       a bank file to play from (default: the factory bank)\n"
    "  -p, --program N       program 0..223 of the bank instead of the file's own sound\n"
    "      --track N         only the file's N-th track (from 1) instead of all of them\n"
    "  -r, --raster N        event raster in frames: 64 (default) or 256\n"
    "  -v, --voices N        sounding-voice limit, 1..128 (default 10)\n"
    "  -t, --tail SECONDS    time rendered after the last event (default 2)\n"
    "      --max-length SECONDS\n"
    "                        refuse a render longer than this (default 14400, four hours);\n"
    "                        past 6.8 hours the file is written as RF64\n"
    "      --play            also play the result on the default audio device (renders of up to\n"
    "                        ten minutes)\n"
    "      --resources DIR   the folder of the wave tables, click sounds and factory bank\n"
    "      --verbose         also show the program log on standard error\n"
    "  -h, --help            this text\n"
    "      --version         the program's version\n"
    "\n"
    "A long option takes its value as --option VALUE or --option=VALUE. What the synthesizer\n"
    "reports while it renders goes to FenzSynth's program log (KelvanePrivate/log.txt in its data\n"
    "folder, ~/.local/share/FenzSynth); only the result, or one line saying what went wrong, is\n"
    "printed.\n"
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

// While it lives, whatever the process writes to its standard error (the engine's own lines, the
// audio libraries' warnings) goes into the program log line by line, and the tool's own lines go
// to the terminal through terminal().
class StandardErrorToLog {
 public:
  StandardErrorToLog() {
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) return;
    std::fflush(stderr);
    saved_ = fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 3);
    if (saved_ < 0 || dup2(fds[1], STDERR_FILENO) < 0) {
      if (saved_ >= 0) close(saved_);
      saved_ = -1;
      close(fds[0]);
      close(fds[1]);
      return;
    }
    close(fds[1]);
    read_ = fds[0];
    terminal_ = fdopen(fcntl(saved_, F_DUPFD_CLOEXEC, 3), "w");
    reader_ = std::thread([this] { run(); });
  }
  ~StandardErrorToLog() {
    if (saved_ < 0) return;
    std::fflush(stderr);
    dup2(saved_, STDERR_FILENO);  // the pipe's last writer goes: the reader meets its end
    close(saved_);
    reader_.join();
    close(read_);
    if (terminal_) std::fclose(terminal_);
  }
  StandardErrorToLog(const StandardErrorToLog&) = delete;
  StandardErrorToLog& operator=(const StandardErrorToLog&) = delete;

  FILE* terminal() const { return terminal_ ? terminal_ : stderr; }

 private:
  void run() {
    std::string line;
    char buf[4096];
    for (;;) {
      const ssize_t n = read(read_, buf, sizeof buf);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      for (ssize_t i = 0; i < n; ++i) {
        if (buf[i] != '\n') {
          if (line.size() < 4096) line.push_back(buf[i]);
          continue;
        }
        FenzLog("%s", FenzPrintable(line).c_str());
        line.clear();
      }
    }
    if (!line.empty()) FenzLog("%s", FenzPrintable(line).c_str());
  }

  int saved_ = -1;
  int read_ = -1;
  FILE* terminal_ = nullptr;
  std::thread reader_;
};

// The program log for one run: the user's log file (without it, none), echoed to standard error
// with --verbose; without --verbose standard error itself goes into the log.
class LogSession {
 public:
  explicit LogSession(bool verbose) : verbose_(verbose) {
    const fenz::AppFolders folders = fenz::systemFolders();
    bool file = false;
    if (fenz::ensureFolder(folders.logDir, fenz::kPrivateFolderMode)) {
      // The writer says so on standard error at every batch when it cannot write its file, and that
      // line would come back to it through the pipe: only a file that opens is handed to it.
      const std::string path = folders.logDir + "/log.txt";
      const int fd = open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
      if (fd >= 0) {
        close(fd);
        file = FenzLogStart(folders.logDir.c_str(), verbose);
      }
    }
    if (!file) FenzLogStartWithoutFile(verbose);
    if (!verbose) capture_ = std::make_unique<StandardErrorToLog>();
  }
  ~LogSession() {
    capture_.reset();  // before the log stops: a line written after it would echo into the pipe
    FenzLogShutdown();
  }
  LogSession(const LogSession&) = delete;
  LogSession& operator=(const LogSession&) = delete;

  bool verbose() const { return verbose_; }

  // A line of ours for the terminal, after what the program log still holds, so the order is kept.
  void say(FILE* to, const std::string& line) {
    FenzLogFlush();
    if (to == stderr && capture_) to = capture_->terminal();
    std::fprintf(to, "%s\n", line.c_str());
    std::fflush(to);
  }
  // An error line: on the terminal, and in the log too when the log is not on the terminal already.
  void error(const std::string& line) {
    if (!verbose_) FenzLog("%s", line.c_str());
    say(stderr, line);
  }

 private:
  bool verbose_;
  std::unique_ptr<StandardErrorToLog> capture_;
};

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

// The reason of a file writer's error without the path it repeats: "Cannot create audio file
// "x.wav": No such file or directory" gives "No such file or directory".
std::string writeReason(const std::string& error, const std::string& path) {
  const std::string quoted = "\"" + path + "\": ";
  const size_t at = error.find(quoted);
  return at == std::string::npos ? error : error.substr(at + quoted.size());
}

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
bool play(LogSession& log, const std::vector<int16_t>& samples, std::string& why) {
  BufferPlayer player(samples.data(), samples.size() / 2);
  std::unique_ptr<fenz::AudioOutput> out;
  for (fenz::RtAudioOutput::Api api : fenz::audioApiOrder("")) {
    auto candidate = fenz::makeDeviceOutput(api, fenz::AudioOutputSettings{});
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
  log.say(stdout, "Playing on " + out->info().backend + " (" + shown(out->info().device) + ")...");
  while (!player.done() && out->isRunning() && !gInterrupted)
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  std::this_thread::sleep_for(std::chrono::milliseconds(static_cast<int>(out->info().latencySeconds * 1000) + 100));
  out->stop();
  out->close();
  return true;
}

bool parseInt(const std::string& text, int& out) {
  char* end = nullptr;
  errno = 0;
  const long v = std::strtol(text.c_str(), &end, 10);
  if (text.empty() || *end || errno != 0 || v < -1000000 || v > 1000000) return false;
  out = static_cast<int>(v);
  return true;
}

bool parseDouble(const std::string& text, double& out) {
  char* end = nullptr;
  out = std::strtod(text.c_str(), &end);
  return !text.empty() && !*end && std::isfinite(out);
}

// The command line, read before anything is started.
struct Arguments {
  fenz::HeadlessRenderOptions options;
  std::string outPath, resources;
  bool play = false, verbose = false, help = false, version = false;
  std::string error;  // a usage error in one line (not yet escaped)
};

Arguments parseArguments(int argc, char** argv) {
  Arguments r;
  fenz::HeadlessRenderOptions& o = r.options;
  for (int i = 1; i < argc && r.error.empty(); ++i) {
    std::string a = argv[i];
    // --option=value: the value travels inside the argument.
    std::optional<std::string> inline_;
    if (a.size() > 2 && a.compare(0, 2, "--") == 0)
      if (const size_t eq = a.find('='); eq != std::string::npos) {
        inline_ = a.substr(eq + 1);
        a.erase(eq);
      }
    std::string v;
    auto value = [&]() -> bool {
      if (inline_) {
        v = *inline_;
        return true;
      }
      if (i + 1 >= argc) return false;
      v = argv[++i];
      return true;
    };
    // What a refused value was, for the message.
    auto notValue = [&] { return v.empty() && !inline_ ? std::string() : ", not \"" + v + "\""; };
    auto flag = [&](bool& out) {
      if (inline_) r.error = a + " takes no value";
      out = true;
    };
    if (a == "-h" || a == "--help") {
      flag(r.help);
    } else if (a == "--version") {
      flag(r.version);
    } else if (a == "--verbose") {
      flag(r.verbose);
    } else if (a == "--play") {
      flag(r.play);
    } else if (a == "-o" || a == "--out") {
      if (!value() || v.empty()) r.error = a + " needs a file name";
      r.outPath = v;
    } else if (a == "-b" || a == "--bank") {
      if (!value() || v.empty()) r.error = a + " needs a file name";
      o.bankPath = v;
    } else if (a == "-p" || a == "--program") {
      if (!value() || !parseInt(v, o.program) || o.program < 0 || o.program > 223)
        r.error = a + " needs a program number 0..223" + notValue();
    } else if (a == "--track") {
      if (!value() || !parseInt(v, o.track) || o.track < 1 || o.track > 65535)
        r.error = a + " needs a track number from 1" + notValue();
    } else if (a == "-r" || a == "--raster") {
      if (!value() || !parseInt(v, o.eventRaster) || (o.eventRaster != 64 && o.eventRaster != 256))
        r.error = a + " needs 64 or 256" + notValue();
    } else if (a == "-v" || a == "--voices") {
      if (!value() || !parseInt(v, o.maxVoices) || o.maxVoices < 1 || o.maxVoices > 128)
        r.error = a + " needs a number 1..128" + notValue();
    } else if (a == "-t" || a == "--tail") {
      if (!value() || !parseDouble(v, o.tailSeconds) || o.tailSeconds < 0 || o.tailSeconds > 600)
        r.error = a + " needs a number of seconds, 0..600" + notValue();
    } else if (a == "--max-length") {
      if (!value() || !parseDouble(v, o.maxSeconds) || !(o.maxSeconds > 0) || o.maxSeconds > 1e7)
        r.error = a + " needs a number of seconds above 0" + notValue();
    } else if (a == "--resources") {
      if (!value() || v.empty()) r.error = a + " needs a folder";
      r.resources = v;
    } else if (!a.empty() && a[0] == '-' && a != "-") {
      r.error = "unknown option " + std::string(argv[i]);
    } else if (o.midiPath.empty()) {
      o.midiPath = a;
    } else {
      r.error = "one MIDI file at a time";
    }
  }
  if (r.error.empty() && !r.help && !r.version && o.midiPath.empty()) r.error = "no MIDI file named";
  return r;
}

// What played: "44 notes from 3 tracks", "12 notes from track 2 of 3".
std::string whatPlayed(const fenz::HeadlessRenderResult& r, int track) {
  const std::string from = track > 0 ? "track " + std::to_string(track) + " of " + std::to_string(r.trackCount)
                                     : std::to_string(r.trackCount) + (r.trackCount == 1 ? " track" : " tracks");
  return std::to_string(r.notes) + (r.notes == 1 ? " note" : " notes") + " from " + from;
}

int render(LogSession& log, Arguments& args) {
  fenz::HeadlessRenderOptions& options = args.options;
  auto fail = [&](const std::string& message) {
    log.error("fenzsynth-render: " + shown(message));
    return 1;
  };
  if (args.resources.empty()) {
    const std::optional<std::string> found = fenz::findResourceDir();
    if (!found) return fail("cannot find the resource folder (wave_0.bin); name it with --resources");
    args.resources = *found;
  }
  options.resourceDir = args.resources;
  // Only a file the user named is replaced; the default name may be a recording of the user's.
  std::string outPath = args.outPath;
  const fenz::ExistingFile existing = outPath.empty() ? fenz::ExistingFile::Keep : fenz::ExistingFile::Replace;
  if (outPath.empty()) {
    outPath = std::filesystem::path(options.midiPath).stem().string() + ".wav";
    std::error_code ec;
    if (std::filesystem::exists(std::filesystem::symlink_status(outPath, ec)))
      return fail(outPath + " exists already; name the output with -o to replace it");
  }

  WaveSink sink(outPath, existing, args.play);
  struct sigaction stop {};
  stop.sa_handler = onInterrupt;
  sigaction(SIGINT, &stop, nullptr);
  sigaction(SIGTERM, &stop, nullptr);
  const fenz::HeadlessRenderOutcome outcome = fenz::renderMidiFile(options, sink);
  if (gInterrupted) {
    log.error("fenzsynth-render: interrupted; " + shown(outPath) + " was not written");
    return 128 + gInterrupted;
  }
  if (!outcome.result) {
    switch (outcome.failure) {
      case fenz::HeadlessRenderFailure::Options:
        log.error("fenzsynth-render: " + shown(outcome.error) + "; try --help");
        return 2;
      case fenz::HeadlessRenderFailure::TooLong:
        return fail(outcome.error + " (raise it with --max-length)");
      case fenz::HeadlessRenderFailure::Output:
        return fail("cannot write " + outPath + ": " + writeReason(outcome.error, outPath));
      default:
        return fail(outcome.error);
    }
  }
  const fenz::HeadlessRenderResult& r = *outcome.result;
  for (const std::string& w : r.warnings) FenzLog("fenzsynth-render: %s", shown(w).c_str());
  if (const std::string error = sink.commit(); !error.empty())
    return fail("cannot write " + outPath + ": " + writeReason(error, outPath));

  const std::string where = shown(std::filesystem::absolute(outPath).string());
  char seconds[32];
  std::snprintf(seconds, sizeof seconds, "%.1f s", static_cast<double>(r.frameCount) / 44100.0);
  std::string line =
      r.notes > 0 ? std::string("Rendered ") + seconds + " of \"" + shown(r.programName) + "\" (" + r.soundSource +
                        ") into " + where + ": " + whatPlayed(r, options.track)
                  : std::string("Rendered ") + seconds + " of silence into " + where + ": " +
                        (options.track > 0 ? "track " + std::to_string(options.track) : std::string("the MIDI file")) +
                        " holds no note";
  // The warnings are in the log, and on the terminal already with --verbose.
  if (!r.warnings.empty() && !log.verbose())
    line += "; " + std::to_string(r.warnings.size()) + (r.warnings.size() == 1 ? " warning" : " warnings") +
            ", shown with --verbose";
  log.say(stdout, line);
  if (args.play) {
    std::string why;
    if (!sink.keptAll())
      log.say(stdout, "Not playing a render longer than ten minutes; it is in " + where);
    else if (!play(log, sink.kept, why))
      log.say(stdout, "No audio device to play on (" + shown(why) + "); the render is in " + where);
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  Arguments args = parseArguments(argc, argv);
  if (args.help) {
    std::fputs(kUsage, stdout);
    return 0;
  }
  if (args.version) {
    std::printf("fenzsynth-render %s\n", kVersion);
    return 0;
  }
  if (!args.error.empty()) {
    std::fprintf(stderr, "fenzsynth-render: %s; try --help\n", shown(args.error).c_str());
    return 2;
  }
  LogSession log(args.verbose);
  FenzLog("fenzsynth-render %s: %s", kVersion, shown(args.options.midiPath).c_str());
  fenz::setPlatformLogSink([](const char* line) { FenzLog("%s", line); });
  const int status = render(log, args);
  fenz::setPlatformLogSink(nullptr);
  return status;
}
