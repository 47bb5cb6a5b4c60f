#pragma once
// A preview of a stream: audio bytes that arrive while it plays (the sound-sharing service's
// preview of a track). Whoever receives the bytes hands them to a StreamBytes; the preview
// player's worker decodes them through AudioFileDecoder as they come, anything libsndfile reads.
//
// The worker never waits long: the decoder is opened once kOpenBytes have come (or all of a
// shorter stream), and each read waits at most about 0.1 s for kAheadBytes more past what the
// decoder has read, answering no frames meanwhile, so a stalled stream is silence, not a hang,
// and a stop is never held up. A stream is kept whole in memory (the decoder may look back), up
// to a cap: past it the stream ends there, saying why.

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

#include "platform/audio_file/AudioFileDecoder.h"
#include "platform/preview_player/PreviewSource.h"

namespace fenz {

class StreamBytes {
 public:
  static constexpr int64_t kDefaultMaxBytes = int64_t(64) << 20;

  explicit StreamBytes(int64_t maxBytes = kDefaultMaxBytes) : maxBytes_(maxBytes) {}

  // ---- the receiving side (any one thread)
  // The length the stream announces, when it does.
  void setExpectedLength(int64_t length);
  void append(std::string_view bytes);
  // Everything has come; error, when not empty, says why it ended early.
  void finish(std::string error = {});

  // ---- the reading side
  // Any thread: readers stop waiting and read as if the stream had ended.
  void cancel();
  // Waits at most timeout until at least count bytes have come or the stream ended; whether so.
  bool waitFor(int64_t count, std::chrono::milliseconds timeout);
  // Up to count bytes from at into dest, waiting for them until they come or the stream ends;
  // 0 at the end.
  int64_t readAt(int64_t at, void* dest, int64_t count);
  // The announced length, or a length it never reaches when none was announced.
  int64_t length() const;
  bool ended() const;
  std::string error() const;

 private:
  const int64_t maxBytes_;
  mutable std::mutex mutex_;
  std::condition_variable changed_;
  std::string bytes_;
  int64_t expected_ = -1;
  bool ended_ = false;
  bool cancelled_ = false;
  std::string error_;
};

class PreviewStreamSource final : public PreviewSource, private AudioByteSource {
 public:
  static constexpr int64_t kOpenBytes = 64 * 1024;
  static constexpr int64_t kAheadBytes = 32 * 1024;
  static constexpr std::chrono::milliseconds kWait{100};

  // name stands for the stream in messages.
  PreviewStreamSource(std::shared_ptr<StreamBytes> bytes, std::string name);
  ~PreviewStreamSource() override;

  PreviewRead read(float* dest, int64_t maxFrames) override;
  void cancel() override { bytes_->cancel(); }
  // A stream cannot tell its length before it has come (the default answer).

 private:
  int64_t length() override { return bytes_->length(); }
  int64_t seek(int64_t offset, int whence) override;
  int64_t read(void* dest, int64_t count) override;
  int64_t tell() override { return position_; }

  std::shared_ptr<StreamBytes> bytes_;
  std::string name_;
  std::unique_ptr<AudioFileDecoder> decoder_;
  int64_t position_ = 0;
};

}  // namespace fenz
