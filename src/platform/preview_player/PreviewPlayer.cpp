#include "platform/preview_player/PreviewPlayer.h"

#include <algorithm>
#include <chrono>

#include "common/MainThread.h"
#include "platform/preview_player/PreviewMix.h"

namespace fenz {
namespace {

// How long the worker rests while the ring is full, a stream has nothing yet, or the render
// thread has not reached the end: far below the ring's 0.74 s, far above a busy wait.
constexpr auto kRest = std::chrono::milliseconds(4);

}  // namespace

struct PreviewPlayer::Session {
  std::unique_ptr<PreviewSource> source;
  OnEnd onEnd;
  uint32_t preview = 0;
  std::atomic<bool> stop{false};
  bool failed = false;  // written by the worker before it posts the end
  std::string error;
  std::thread thread;
};

PreviewPlayer::PreviewPlayer() : alive_(std::make_shared<PreviewPlayer*>(this)) {}

PreviewPlayer::~PreviewPlayer() {
  stop();
  alive_.reset();
}

void PreviewPlayer::play(std::unique_ptr<PreviewSource> source, OnEnd onEnd) {
  stop();
  if (!source) return;
  auto s = std::make_unique<Session>();
  s->source = std::move(source);
  s->onEnd = std::move(onEnd);
  s->preview = preview_.load(std::memory_order_relaxed) + 1;
  framesRead_.store(0, std::memory_order_relaxed);
  framesMixed_.store(0, std::memory_order_relaxed);
  allRead_.store(false, std::memory_order_relaxed);
  // From here the render thread takes this preview's blocks, and only these.
  preview_.store(s->preview, std::memory_order_release);
  Session& session = *s;
  session_ = std::move(s);
  playing_ = true;
  session.thread = std::thread([this, &session] { run(session); });
}

void PreviewPlayer::stop() {
  playing_ = false;
  if (!session_) return;
  // The render thread drops this preview's blocks from its next call on, fading the one it plays.
  preview_.store(session_->preview + 1, std::memory_order_release);
  endSession();
  // What still waits in the ring belongs to no preview now.
  Block stale;
  while (ring_.pop(stale)) {
  }
}

void PreviewPlayer::endSession() {
  session_->stop.store(true, std::memory_order_release);
  session_->source->cancel();
  if (session_->thread.joinable()) {
    // Without a main-thread poster the end arrives on the worker itself, which is finishing.
    if (session_->thread.get_id() == std::this_thread::get_id())
      session_->thread.detach();
    else
      session_->thread.join();
  }
  session_.reset();
}

bool PreviewPlayer::pushWhileRunning(const Session& session, const Block& block) {
  while (!session.stop.load(std::memory_order_acquire)) {
    if (ring_.push(block)) return true;
    std::this_thread::sleep_for(kRest);
  }
  return false;
}

void PreviewPlayer::run(Session& session) {
  auto block = std::make_unique<Block>();
  block->preview = session.preview;
  bool last = false;
  while (!last && !session.stop.load(std::memory_order_acquire)) {
    const PreviewRead r = session.source->read(block->samples, kBlockFrames);
    const uint32_t frames = static_cast<uint32_t>(std::clamp<int64_t>(r.frames, 0, kBlockFrames));
    last = r.ended || !r.error.empty();
    if (!r.error.empty()) {
      session.failed = true;
      session.error = r.error;
    }
    if (frames == 0 && !last) {  // a stream with nothing yet
      std::this_thread::sleep_for(kRest);
      continue;
    }
    block->frames = frames;
    block->last = last;
    if (!pushWhileRunning(session, *block)) return;
    framesRead_.fetch_add(frames, std::memory_order_release);
  }
  allRead_.store(true, std::memory_order_release);
  // The end is told once the render thread has played the last block.
  while (!session.stop.load(std::memory_order_acquire)) {
    if (heardToEnd_.load(std::memory_order_acquire) == session.preview) {
      std::weak_ptr<PreviewPlayer*> alive = alive_;
      const uint32_t preview = session.preview;
      postToMainThread([alive, preview] {
        if (auto p = alive.lock()) (*p)->deliverEnd(preview);
      });
      return;
    }
    std::this_thread::sleep_for(kRest);
  }
}

void PreviewPlayer::deliverEnd(uint32_t preview) {
  if (!session_ || session_->preview != preview) return;  // stopped or replaced meanwhile
  OnEnd onEnd = std::move(session_->onEnd);
  const End end = session_->failed ? End::kFailed : End::kPlayed;
  const std::string error = session_->error;
  playing_ = false;
  endSession();
  if (onEnd) onEnd(end, error);
}

uint32_t PreviewPlayer::fadeOut(int16_t* out, uint32_t frames) {
  if (fadeLeft_ == 0) fadeLeft_ = kFadeFrames;
  constexpr float kStep = 1.0f / static_cast<float>(kFadeFrames);
  uint32_t done = 0;
  for (; done < frames && fadeLeft_ > 0; ++done, --fadeLeft_) {
    // What the preview would have played next; past its block, its last frame held.
    if (currentPos_ < current_.frames && current_.preview == sounding_) {
      held_[0] = current_.samples[2 * currentPos_];
      held_[1] = current_.samples[2 * currentPos_ + 1];
      ++currentPos_;
    }
    mixPreview(out + 2 * done, held_, 1, static_cast<float>(fadeLeft_) * kStep);
  }
  if (fadeLeft_ == 0) {
    sounding_ = 0;
    if (current_.preview != preview_.load(std::memory_order_relaxed)) currentPos_ = current_.frames;
  }
  return done;
}

void PreviewPlayer::mixInto(int16_t* out, uint32_t frames) {
  const uint32_t preview = preview_.load(std::memory_order_acquire);
  uint32_t done = 0;
  // Stopped or replaced while it sounded: it fades out rather than stopping in a click.
  if (sounding_ != 0 && sounding_ != preview) done = fadeOut(out, frames);
  while (done < frames) {
    if (currentPos_ >= current_.frames || current_.preview != preview) {
      if (current_.preview == preview && current_.last) {  // all of it heard
        heardToEnd_.store(preview, std::memory_order_release);
        sounding_ = 0;
        break;
      }
      if (!ring_.pop(current_)) {
        if (sounding_ != 0 && sounding_ == preview) {  // read too late: what is heard drops to silence
          underruns_.fetch_add(1, std::memory_order_relaxed);
          held_[0] = held_[1] = 0.0f;
        }
        current_.frames = 0;
        current_.last = false;
        break;
      }
      currentPos_ = 0;
      if (current_.preview != preview) current_.frames = 0;  // a stopped preview's block
      continue;
    }
    const uint32_t n = std::min(current_.frames - currentPos_, frames - done);
    mixPreview(out + 2 * done, current_.samples + 2 * currentPos_, n);
    currentPos_ += n;
    done += n;
    held_[0] = current_.samples[2 * currentPos_ - 2];
    held_[1] = current_.samples[2 * currentPos_ - 1];
    sounding_ = preview;
    framesMixed_.fetch_add(n, std::memory_order_release);
  }
}

}  // namespace fenz
