#pragma once
// Writing the program's recording format: a WAVE file of 44,100 Hz, 16-bit, two interleaved
// channels. The file is written under a temporary name beside the target and renamed over it only
// when complete, so a failed save never leaves a partial file and never destroys what was there.

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/audio_file/AudioFileResult.h"

typedef struct sf_private_tag SNDFILE;

namespace fenz {

// A recorded float sample (1.0 = full scale) as the tape stores it: times 32767, truncated toward
// zero. Values beyond full scale are clamped; NaN is silence.
int16_t toRecordSample(float sample);

class WaveFileWriter {
 public:
  // Float data is converted in blocks of this many frames.
  static constexpr size_t kBlockFrames = 512;

  WaveFileWriter() = default;
  ~WaveFileWriter();  // abandons an unfinished file
  WaveFileWriter(const WaveFileWriter&) = delete;
  WaveFileWriter& operator=(const WaveFileWriter&) = delete;

  AudioFileStatus open(const std::string& path);
  AudioFileStatus write(const int16_t* interleavedStereo, size_t frames);
  AudioFileStatus write(const float* interleavedStereo, size_t frames);
  // Finishes the file and moves it into place. The writer is closed afterwards, whatever happens.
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
};

// One call for a whole recording.
AudioFileStatus writeWaveFile(const std::string& path, const int16_t* interleavedStereo, size_t frames);
AudioFileStatus writeWaveFile(const std::string& path, const float* interleavedStereo, size_t frames);

}  // namespace fenz
