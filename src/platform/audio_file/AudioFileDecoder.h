#pragma once
// An audio file decoded piece by piece into what the program's 16-bit stream carries (44,100 Hz
// stereo, each sample quantised to 16 bits over 32767), for readers that cannot hold a whole file:
// the tape reads through it in one go, the preview player a block at a time on its worker. The
// conversion is readAudioFile's (AudioFileReader.h): a mono file on both channels, of more
// channels the first two, other rates through libsamplerate's best converter, and a converted
// length of the source's own length times 44,100 / rate, rounded.
//
// One thread at a time; it allocates its buffers when it opens, never while it reads.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio_file/AudioFileResult.h"

struct sf_private_tag;
struct SRC_STATE_tag;
struct SF_INFO;

namespace fenz {

// Bytes that are not a file, read as one (a stream from the network): libsndfile's view of a file,
// called on the decoder's thread. Answers are byte counts and positions, -1 for a failed seek.
class AudioByteSource {
 public:
  virtual ~AudioByteSource() = default;
  // The whole length, or as much as the source can promise (a stream of unknown length answers a
  // length it will never reach, and read answers 0 at its real end).
  virtual int64_t length() = 0;
  // whence: SEEK_SET, SEEK_CUR or SEEK_END. The new position.
  virtual int64_t seek(int64_t offset, int whence) = 0;
  // Up to count bytes at the position into dest; 0 at the end.
  virtual int64_t read(void* dest, int64_t count) = 0;
  virtual int64_t tell() = 0;
};

class AudioFileDecoder {
 public:
  // Opens path; status() says whether it could. At most maxFrames frames are handed out.
  AudioFileDecoder(const std::string& path, int64_t maxFrames);
  // The same over bytes that are not a file (kept by the caller for the decoder's life); name
  // stands for the file in messages.
  AudioFileDecoder(AudioByteSource& source, const std::string& name, int64_t maxFrames);
  ~AudioFileDecoder();
  AudioFileDecoder(const AudioFileDecoder&) = delete;
  AudioFileDecoder& operator=(const AudioFileDecoder&) = delete;

  // The first failure (open, conversion or decoding), or ok.
  const AudioFileStatus& status() const { return status_; }
  bool ok() const { return status_.ok(); }
  // What the file declares.
  const AudioFileInfo& source() const { return source_; }

  // Writes up to frames converted frames (2 x frames floats) into dest and returns how many; fewer
  // only at the end. 0 at the end and after a failure.
  int64_t read(float* dest, int64_t frames);
  // Everything has been handed out (or a failure ended it).
  bool atEnd() const { return finished_; }
  // The frames that count once atEnd: the converted length. A converter's last output past the
  // source's length may have been handed out beyond it; callers that keep frames keep this many.
  int64_t frames() const;

 private:
  void setUp(const SF_INFO& sfi, int64_t maxFrames);
  bool refill();
  bool fail(AudioFileStep step, int code, std::string error);

  struct Closer {
    void operator()(sf_private_tag* f) const;
    void operator()(SRC_STATE_tag* s) const;
  };

  AudioFileStatus status_;
  AudioFileInfo source_;
  std::string path_;
  std::unique_ptr<sf_private_tag, Closer> file_;
  std::unique_ptr<SRC_STATE_tag, Closer> converter_;
  bool convert_ = false;
  double ratio_ = 1.0;
  int64_t limit_ = 0;  // the most frames handed out

  std::vector<float> in_;             // one block of the file's own frames
  std::vector<float> stereo_;         // the same as stereo, the converter's input
  std::vector<float> converted_;      // the converter's output
  const float* pendingIn_ = nullptr;  // converter input not yet used
  int64_t pendingInFrames_ = 0;

  float* ready_ = nullptr;  // frames ready to hand out
  int64_t readyFrames_ = 0;

  int64_t produced_ = 0;      // frames handed out
  int64_t sourceFrames_ = 0;  // the file's own frames read
  bool sourceEnded_ = false;
  bool flushed_ = false;  // the converter has given everything
  bool finished_ = false;
};

}  // namespace fenz
