#pragma once
// The player of audio previews: the sound of a file in the media list (or, later, a stream)
// heard through the program's own output, added after the engine has rendered, so a preview
// plays beside whatever the synthesizer plays and through the same device.
//
// Threads: play and stop are the main thread's. A worker thread of the player, one per preview,
// reads the source ahead into a ring of fixed blocks (FixedRing: no lock, no allocation); the
// render thread takes the blocks from the ring in mixInto. Every block carries the number of
// the preview it belongs to, so blocks of a stopped preview are dropped wherever they still wait;
// a block cut off by a stop fades out over a few milliseconds instead of clicking. When all of a
// preview has been heard (or its source failed) the worker posts the end to the main thread
// (fenz::postToMainThread), where the caller's callback runs, unless the preview was stopped or
// replaced meanwhile.

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "common/FixedRing.h"
#include "platform/preview_player/PreviewSource.h"

namespace fenz {

class PreviewPlayer {
 public:
  static constexpr uint32_t kBlockFrames = 512;
  static constexpr size_t kRingBlocks = 64;     // about 0.74 s read ahead
  static constexpr uint32_t kFadeFrames = 256;  // a stop fades out over about 6 ms

  enum class End {
    kPlayed,  // every frame was heard
    kFailed,  // the source failed: what came before was heard; the error says why
  };
  using OnEnd = std::function<void(End end, const std::string& error)>;

  PreviewPlayer();
  ~PreviewPlayer();
  PreviewPlayer(const PreviewPlayer&) = delete;
  PreviewPlayer& operator=(const PreviewPlayer&) = delete;

  // Main thread. Stops the preview playing and plays source from its start; onEnd runs on the
  // main thread when it ends by itself, never after stop or the next play.
  void play(std::unique_ptr<PreviewSource> source, OnEnd onEnd = {});
  // Main thread. Ends the preview now (its last block fades out); its onEnd is not called.
  void stop();
  // Main thread: from play until stop or the end's callback.
  bool isPlaying() const { return playing_; }

  // Render thread: adds the preview's next frames into out (interleaved 16-bit stereo). Nothing
  // while no preview plays or its blocks are not read yet.
  void mixInto(int16_t* out, uint32_t frames);

  // For reports and tests, any thread: frames the worker has read and the render thread mixed
  // since the preview started, whether the worker has read all of it, and the times the render
  // thread found no block while the preview was still being read.
  uint64_t framesRead() const { return framesRead_.load(std::memory_order_acquire); }
  uint64_t framesMixed() const { return framesMixed_.load(std::memory_order_acquire); }
  bool allRead() const { return allRead_.load(std::memory_order_acquire); }
  uint64_t underruns() const { return underruns_.load(std::memory_order_relaxed); }

 private:
  struct Block {
    uint32_t preview;  // the preview it belongs to
    uint32_t frames;
    bool last;  // nothing of this preview comes after it
    float samples[kBlockFrames * 2];
  };
  struct Session;

  void run(Session& session);
  uint32_t fadeOut(int16_t* out, uint32_t frames);
  bool pushWhileRunning(const Session& session, const Block& block);
  void endSession();
  void deliverEnd(uint32_t preview);

  FixedRing<Block, kRingBlocks> ring_;
  // The preview the render thread plays: raised by every play and stop, so older blocks drop.
  std::atomic<uint32_t> preview_{0};
  // The last preview whose final block the render thread reached.
  std::atomic<uint32_t> heardToEnd_{0};
  std::atomic<uint64_t> framesRead_{0};
  std::atomic<uint64_t> framesMixed_{0};
  std::atomic<bool> allRead_{false};
  std::atomic<uint64_t> underruns_{0};

  // The render thread's own: the block it is playing and where, the preview last heard (0: none)
  // with its last frame, and the frames left of a fade.
  Block current_{};
  uint32_t currentPos_ = 0;
  uint32_t sounding_ = 0;
  float held_[2] = {0.0f, 0.0f};
  uint32_t fadeLeft_ = 0;

  // The main thread's own.
  std::unique_ptr<Session> session_;
  bool playing_ = false;
  std::shared_ptr<PreviewPlayer*> alive_;  // what a posted end checks before it touches the player
};

}  // namespace fenz
