/*
 * Joins a thread that receives bytes to a worker that decodes them. StreamBytes keeps what has
 * come under one mutex and wakes its readers through one condition variable; PreviewStreamSource
 * shows those bytes to AudioFileDecoder as a seekable source with a position of its own. Each
 * frame read first waits, with a timeout, for enough bytes, because the byte reads the decoder
 * makes underneath wait without one.
 */
#include "platform/preview_player/PreviewStreamSource.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <limits>

namespace fenz {

namespace {
// What a stream of unknown length claims to be: more than any preview holds, so a decoder takes
// the lengths its header gives, and finds the real end when the bytes end.
constexpr int64_t kUnknownLength = std::numeric_limits<int64_t>::max() / 4;
}  // namespace

void StreamBytes::setExpectedLength(int64_t length) {
  std::lock_guard<std::mutex> g(mutex_);
  if (length >= 0) expected_ = length;
}

void StreamBytes::append(std::string_view bytes) {
  {
    std::lock_guard<std::mutex> g(mutex_);
    if (ended_) return;
    // With a cap of 100 bytes and 90 held, room is 10: an append of 20 keeps its first 10 and ends
    // the stream with an error, while one of exactly 10 leaves it open.
    const auto room = static_cast<size_t>(maxBytes_ - static_cast<int64_t>(bytes_.size()));
    bytes_.append(bytes.substr(0, std::min(room, bytes.size())));
    if (bytes.size() > room) {
      ended_ = true;
      error_ = "the stream is longer than a preview holds (" + (maxBytes_ >= (int64_t(1) << 20)
                                                                    ? std::to_string(maxBytes_ >> 20) + " MiB)"
                                                                    : std::to_string(maxBytes_) + " bytes)");
    }
  }
  changed_.notify_all();
}

void StreamBytes::finish(std::string error) {
  {
    std::lock_guard<std::mutex> g(mutex_);
    // The first end wins: a finish after the cap was reached leaves the cap's error in place.
    if (ended_) return;
    ended_ = true;
    error_ = std::move(error);
  }
  changed_.notify_all();
}

void StreamBytes::cancel() {
  {
    std::lock_guard<std::mutex> g(mutex_);
    cancelled_ = true;
  }
  changed_.notify_all();
}

bool StreamBytes::waitFor(int64_t count, std::chrono::milliseconds timeout) {
  std::unique_lock<std::mutex> l(mutex_);
  return changed_.wait_for(l, timeout,
                           [&] { return ended_ || cancelled_ || static_cast<int64_t>(bytes_.size()) >= count; });
}

int64_t StreamBytes::readAt(int64_t at, void* dest, int64_t count) {
  std::unique_lock<std::mutex> l(mutex_);
  // Only enough bytes, the end or a cancel lets this go on. After an end, with 100 bytes held, a
  // read of 50 at 80 gives 20, and one at 100 gives 0.
  changed_.wait(l, [&] { return ended_ || cancelled_ || static_cast<int64_t>(bytes_.size()) >= at + count; });
  const int64_t have = static_cast<int64_t>(bytes_.size());
  if (at < 0 || at >= have) return 0;
  const int64_t n = std::min(count, have - at);
  std::memcpy(dest, bytes_.data() + at, static_cast<size_t>(n));
  return n;
}

int64_t StreamBytes::length() const {
  std::lock_guard<std::mutex> g(mutex_);
  // Once the stream has ended, the true count replaces the announced length; a cancel alone does
  // not change the answer.
  if (ended_) return static_cast<int64_t>(bytes_.size());
  return expected_ >= 0 ? expected_ : kUnknownLength;
}

bool StreamBytes::ended() const {
  std::lock_guard<std::mutex> g(mutex_);
  return ended_ || cancelled_;
}

std::string StreamBytes::error() const {
  std::lock_guard<std::mutex> g(mutex_);
  return error_;
}

PreviewStreamSource::PreviewStreamSource(std::shared_ptr<StreamBytes> bytes, std::string name)
    : bytes_(std::move(bytes)), name_(std::move(name)) {}

PreviewStreamSource::~PreviewStreamSource() = default;

PreviewRead PreviewStreamSource::read(float* dest, int64_t maxFrames) {
  PreviewRead r;
  if (!decoder_) {
    if (!bytes_->waitFor(kOpenBytes, kWait)) return r;
    if (bytes_->ended() && bytes_->length() == 0) {
      r.ended = true;
      r.error = bytes_->error().empty() ? "the stream " + name_ + " is empty" : bytes_->error();
      return r;
    }
    decoder_ = std::make_unique<AudioFileDecoder>(static_cast<AudioByteSource&>(*this), name_,
                                                  std::numeric_limits<int64_t>::max());
  }
  if (!decoder_->ok()) {
    r.ended = true;
    r.error = bytes_->error().empty() ? decoder_->status().error : bytes_->error();
    return r;
  }
  // Counted from where the decoder stands in the bytes: at position 100000 it takes 132768 bytes,
  // or the end, to go on.
  if (!bytes_->waitFor(position_ + kAheadBytes, kWait)) return r;
  r.frames = decoder_->read(dest, maxFrames);
  r.ended = decoder_->atEnd();
  if (!decoder_->ok()) {
    r.frames = 0;
    r.ended = true;
    r.error = decoder_->status().error;
  } else if (r.ended) {
    r.error = bytes_->error();
  }
  return r;
}

int64_t PreviewStreamSource::seek(int64_t offset, int whence) {
  int64_t to = offset;
  // Any other whence counts from the start. A target past the bytes received is accepted, and the
  // next read there waits for them.
  if (whence == SEEK_CUR) to = position_ + offset;
  if (whence == SEEK_END) to = bytes_->length() + offset;
  if (to < 0) return -1;
  position_ = to;
  return position_;
}

int64_t PreviewStreamSource::read(void* dest, int64_t count) {
  const int64_t n = bytes_->readAt(position_, dest, count);
  position_ += n;
  return n;
}

}  // namespace fenz
