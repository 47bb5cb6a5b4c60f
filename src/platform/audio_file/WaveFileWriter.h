#pragma once
// Writing the program's recording format: a WAVE file of 44,100 Hz, 16-bit, two interleaved
// channels. The file is written under a temporary name beside the target and renamed over it only
// when complete, so a failed save never leaves a partial file and never destroys what was there.
// The writer streams: blocks go to the file as they come, so a recording of any length needs no
// more memory than one block.

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/audio_file/AudioFileResult.h"

typedef struct sf_private_tag SNDFILE;

namespace fenz {

// A recorded float sample (1.0 = full scale) as the tape stores it: times 32767, truncated toward
// zero. Values beyond full scale are clamped; NaN is silence.
int16_t toRecordSample(float sample);

// A RIFF WAVE file keeps its chunk sizes in 32 bits, so 16-bit stereo data of more frames than this
// (about 6.8 hours) cannot be described by its header. Longer recordings are written as RF64, the
// same file with 64-bit sizes in a "ds64" chunk, which libsndfile and most audio programs read.
constexpr int64_t kMaxWaveFrames = (int64_t{0xFFFFFFFF} - 36) / 4;

enum class WaveContainer {
  Wave,  // RIFF WAVE, 44-byte header: every recording the tape makes
  Rf64,  // RF64, for data past 4 GiB
};

// The container a recording of the given length needs.
WaveContainer waveContainerFor(int64_t frames);
// Whether a file of the container can describe that many frames truthfully.
bool waveContainerHolds(WaveContainer container, int64_t frames);

// What the finished file does to a file already at its path.
enum class ExistingFile {
  Replace,  // the new recording takes its place (the tape's "lastRecording.wav")
  Keep,     // the save fails and the file stays as it was
};

class WaveFileWriter {
 public:
  // Float data is converted in blocks of this many frames.
  static constexpr size_t kBlockFrames = 512;

  WaveFileWriter() = default;
  ~WaveFileWriter();  // abandons an unfinished file
  WaveFileWriter(const WaveFileWriter&) = delete;
  WaveFileWriter& operator=(const WaveFileWriter&) = delete;

  // A Wave writer refuses the write that would take it past kMaxWaveFrames (and drops the file):
  // a header with wrapped sizes would make the file look short or broken to every reader.
  AudioFileStatus open(const std::string& path, WaveContainer container = WaveContainer::Wave,
                       ExistingFile existing = ExistingFile::Replace);
  AudioFileStatus write(const int16_t* interleavedStereo, size_t frames);
  AudioFileStatus write(const float* interleavedStereo, size_t frames);
  // Finishes the file and moves it into place (with Keep, only where no file is). The writer is
  // closed afterwards, whatever happens.
  AudioFileStatus commit();
  // Drops the temporary file; the target is left as it was.
  void abandon();

  bool isOpen() const { return file_ != nullptr; }
  int64_t framesWritten() const { return frames_; }
  const std::string& path() const { return path_; }

 private:
  AudioFileStatus fail(AudioFileStep step, const std::string& what, int code);

  SNDFILE* file_ = nullptr;
  int fd_ = -1;
  std::string path_;
  std::string tempPath_;
  int64_t frames_ = 0;
  WaveContainer container_ = WaveContainer::Wave;
  ExistingFile existing_ = ExistingFile::Replace;
};

// One call for a whole recording.
AudioFileStatus writeWaveFile(const std::string& path, const int16_t* interleavedStereo, size_t frames);
AudioFileStatus writeWaveFile(const std::string& path, const float* interleavedStereo, size_t frames);

}  // namespace fenz
