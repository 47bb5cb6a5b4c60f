/*
 * Streams 16-bit stereo into a hidden temporary file and moves it to its final name at commit. The
 * calls go open, any number of writes, then commit; the float write converts and goes through the
 * int16_t one, so the length check and frame count sit in one place. Failures pass through fail,
 * which abandons the file, so after an error the writer is closed and needs a new open. The
 * writeWaveFile functions run the whole sequence for a buffer already in memory.
 */
#include "platform/audio_file/WaveFileWriter.h"

#include <fcntl.h>
#include <sndfile.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <vector>

#include "platform/AudioStreamFormat.h"
#include "platform/folders/NoReplaceFile.h"

namespace fenz {
namespace {

// The process's file-creation mask, read without changing it (umask() would race other threads).
mode_t currentUmask() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    // The value is octal: "Umask:" followed by a tab and 0022 gives 022, as strtoul skips the tab.
    if (line.rfind("Umask:", 0) == 0) return static_cast<mode_t>(std::strtoul(line.c_str() + 6, nullptr, 8));
  }
  // Used when the status file cannot be read or has no such line.
  return 022;
}

std::string systemError(int err) {
  return std::strerror(err);
}

}  // namespace

// 0.5 gives 16383.5 and is stored as 16383, -0.5 as -16383. The clamp and the NaN test come before
// the cast because converting an out-of-range float to an integer is undefined.
int16_t toRecordSample(float sample) {
  if (std::isnan(sample)) return 0;
  const float scaled = std::clamp(sample * 32767.0f, -32768.0f, 32767.0f);
  return static_cast<int16_t>(scaled);  // the conversion truncates toward zero
}

// The limit works out at 1,073,741,814 frames; that many still fit Wave, one more needs Rf64.
WaveContainer waveContainerFor(int64_t frames) {
  return frames > kMaxWaveFrames ? WaveContainer::Rf64 : WaveContainer::Wave;
}

bool waveContainerHolds(WaveContainer container, int64_t frames) {
  return frames >= 0 && (container == WaveContainer::Rf64 || frames <= kMaxWaveFrames);
}

WaveFileWriter::~WaveFileWriter() {
  abandon();
}

// The callers build the text and code as arguments, so libsndfile's message is fetched before
// abandon closes the handle it belongs to.
AudioFileStatus WaveFileWriter::fail(AudioFileStep step, const std::string& what, int code) {
  AudioFileStatus s;
  s.error = what;
  s.code = code;
  s.step = step;
  abandon();
  return s;
}

AudioFileStatus WaveFileWriter::open(const std::string& path, WaveContainer container, ExistingFile existing) {
  abandon();
  path_ = path;
  frames_ = 0;
  container_ = container;
  existing_ = existing;
  const size_t slash = path.rfind('/');
  const std::string dir = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
  const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  if (name.empty()) return fail(AudioFileStep::Create, "Cannot create audio file \"" + path + "\": no file name", 0);
  // For "/tmp/a.wav" this is "/tmp/.a.wav.part-XXXXXX". Sharing the target's directory keeps the
  // final rename within one file system.
  std::string temp = dir + "." + name + ".part-XXXXXX";
  fd_ = mkstemp(temp.data());
  if (fd_ < 0)
    return fail(AudioFileStep::Create, "Cannot create audio file \"" + path + "\": " + systemError(errno), 0);
  // Recorded only once mkstemp has made the file and filled in the X's, so a failed creation
  // leaves abandon nothing to unlink.
  tempPath_ = temp;
  // mkstemp makes the file private to its owner; this gives it the rights of an ordinary new file,
  // such as 0644 under a mask of 022.
  fchmod(fd_, 0666 & ~currentUmask());

  SF_INFO info{};
  info.samplerate = kStreamSampleRate;
  info.channels = kStreamChannels;
  info.format = (container == WaveContainer::Rf64 ? SF_FORMAT_RF64 : SF_FORMAT_WAV) | SF_FORMAT_PCM_16;
  // SF_FALSE leaves the descriptor with the writer: sf_close will not close it, and commit can
  // still call fsync.
  file_ = sf_open_fd(fd_, SFM_WRITE, &info, SF_FALSE);
  if (!file_) {
    const int code = sf_error(nullptr);
    return fail(AudioFileStep::Create, "Cannot create audio file \"" + path + "\": " + sf_strerror(nullptr), code);
  }
  return {};
}

AudioFileStatus WaveFileWriter::write(const int16_t* samples, size_t frames) {
  if (!file_) return fail(AudioFileStep::Write, "Cannot write audio file \"" + path_ + "\": it is not open", 0);
  if (frames == 0) return {};
  // Tested before anything is written, so the count never passes what the header can describe.
  if (!waveContainerHolds(container_, frames_ + static_cast<int64_t>(frames)))
    return fail(AudioFileStep::Write,
                "Cannot write audio file \"" + path_ + "\": longer than a WAVE file can hold (6.8 hours)", 0);
  const sf_count_t written = sf_writef_short(file_, samples, static_cast<sf_count_t>(frames));
  if (written != static_cast<sf_count_t>(frames)) {
    const int code = sf_error(file_);
    return fail(AudioFileStep::Write, "Cannot write audio file \"" + path_ + "\": " + sf_strerror(file_), code);
  }
  frames_ += written;
  return {};
}

// 1,300 frames go out as 512, 512 and 276 through a buffer on the stack. If a block fails, the
// inner write has already abandoned the file.
AudioFileStatus WaveFileWriter::write(const float* samples, size_t frames) {
  int16_t block[kBlockFrames * kStreamChannels];
  for (size_t done = 0; done < frames;) {
    const size_t n = std::min(kBlockFrames, frames - done);
    const float* from = samples + done * kStreamChannels;
    for (size_t i = 0; i < n * kStreamChannels; ++i) block[i] = toRecordSample(from[i]);
    AudioFileStatus s = write(block, n);
    if (!s) return s;
    done += n;
  }
  return {};
}

AudioFileStatus WaveFileWriter::commit() {
  if (!file_) return fail(AudioFileStep::Finish, "Cannot finish audio file \"" + path_ + "\": it is not open", 0);
  // sf_close writes the final chunk sizes; a failure there is a short file as much as a failed write.
  const int closeError = sf_close(file_);
  // Cleared before the result is looked at, so that fail does not close the handle a second time.
  file_ = nullptr;
  if (closeError != 0)
    return fail(AudioFileStep::Finish, "Cannot finish audio file \"" + path_ + "\": " + sf_error_number(closeError),
                closeError);
  // The data is forced to disk before the rename, so a crash should not leave the final name on a
  // file whose contents never arrived.
  if (fsync(fd_) != 0)
    return fail(AudioFileStep::Finish, "Cannot finish audio file \"" + path_ + "\": " + systemError(errno), 0);
  const int fd = fd_;
  // Given up before the close, since a second close in abandon could hit a descriptor another
  // thread has just been given.
  fd_ = -1;
  if (::close(fd) != 0)
    return fail(AudioFileStep::Finish, "Cannot finish audio file \"" + path_ + "\": " + systemError(errno), 0);
  if (existing_ == ExistingFile::Keep) {
    if (const int err = moveWithoutReplacing(tempPath_, path_); err != 0)
      return fail(AudioFileStep::Finish,
                  "Cannot save audio file \"" + path_ +
                      "\": " + (err == EEXIST ? "a file of that name exists" : systemError(err)),
                  0);
  } else if (std::rename(tempPath_.c_str(), path_.c_str()) != 0) {
    return fail(AudioFileStep::Finish, "Cannot save audio file \"" + path_ + "\": " + systemError(errno), 0);
  }
  // The temporary name is gone now; forgetting it keeps the destructor from unlinking it.
  tempPath_.clear();
  return {};
}

// The libsndfile handle goes first because closing it still writes through the descriptor. Fields
// are reset as they are released, so a repeated call does nothing.
void WaveFileWriter::abandon() {
  if (file_) {
    sf_close(file_);
    file_ = nullptr;
  }
  if (fd_ >= 0) {
    ::close(fd_);
    fd_ = -1;
  }
  if (!tempPath_.empty()) {
    ::unlink(tempPath_.c_str());
    tempPath_.clear();
  }
}

namespace {
// Uses open's defaults, Wave and Replace, so a recording beyond kMaxWaveFrames fails here instead
// of switching to Rf64. On an early return the writer's destructor finds the file already dropped.
template <class Sample>
AudioFileStatus writeWhole(const std::string& path, const Sample* samples, size_t frames) {
  WaveFileWriter w;
  if (AudioFileStatus s = w.open(path); !s) return s;
  if (AudioFileStatus s = w.write(samples, frames); !s) return s;
  return w.commit();
}
}  // namespace

AudioFileStatus writeWaveFile(const std::string& path, const int16_t* samples, size_t frames) {
  return writeWhole(path, samples, frames);
}

AudioFileStatus writeWaveFile(const std::string& path, const float* samples, size_t frames) {
  return writeWhole(path, samples, frames);
}

}  // namespace fenz
