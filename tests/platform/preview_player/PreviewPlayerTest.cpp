// The preview player: files decoded ahead on its worker and added into the 16-bit output on the
// render thread (here the test's thread inside a RenderScope, so the allocation guard watches
// every mixInto), the end told on the main thread, stops that fade and leave nothing behind.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "common/RenderThread.h"
#include "platform/audio_file/AudioFileReader.h"
#include "platform/preview_player/PreviewFileSource.h"
#include "platform/preview_player/PreviewMix.h"
#include "platform/preview_player/PreviewPlayer.h"
#include "platform/support/TestAudio.h"
#include "support/QueuedMainThread.h"

namespace fenz {
namespace {

using namespace std::chrono_literals;

TEST(PreviewMix, AddsTheNearestStepAndHoldsTheEnds) {
  struct Case {
    int16_t out;
    float sample;
    int16_t expected;
  };
  const Case cases[] = {
      {0, 1000.0f / 32767.0f, 1000},  // a 16-bit file's value comes back exactly
      {0, -1.0f, -32767},
      {100, 0.6f / 32767.0f, 101},  // to the nearest step
      {100, 0.4f / 32767.0f, 100},
      {30000, 0.2f, 32767},  // held, not wrapped
      {-30000, -0.2f, -32768},
      {-5, 0.0f, -5},
      {7, std::nanf(""), 7},
      {7, INFINITY, 32767},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.out << " + " << c.sample);
    EXPECT_EQ(addPreviewSample(c.out, c.sample), c.expected);
  }
  // At a gain, both channels alike.
  const float in[4] = {0.5f, -0.5f, 0.25f, 1.0f};
  int16_t out[4] = {0, 0, 10, 32000};
  mixPreview(out, in, 2, 0.5f);
  const int16_t expected[4] = {8192, -8192, 4106, 32767};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(out[i], expected[i]) << i;
}

// A source of one level for a length, optionally failing after it; or a stream that has nothing
// until released, which only cancel releases.
class FakeSource final : public PreviewSource {
 public:
  FakeSource(float level, int64_t frames) : level_(level), left_(frames) {}
  PreviewRead read(float* dest, int64_t maxFrames) override {
    PreviewRead r;
    if (waitForCancel_) {
      for (int i = 0; i < 5000 && !cancelled_.load(); ++i) std::this_thread::sleep_for(1ms);
      return r;
    }
    if (emptyReads_ > 0) {
      --emptyReads_;
      return r;
    }
    const int64_t n = std::min(maxFrames, left_);
    for (int64_t i = 0; i < 2 * n; ++i) dest[i] = level_;
    left_ -= n;
    r.frames = n;
    if (left_ == 0) {
      r.ended = true;
      if (!failure_.empty()) r.error = failure_;
    }
    return r;
  }
  void cancel() override { cancelled_.store(true); }

  std::string failure_;
  int emptyReads_ = 0;
  bool waitForCancel_ = false;
  std::atomic<bool> cancelled_{false};

 private:
  float level_;
  int64_t left_;
};

// The output device: asks the player for buffers of `bufferFrames` (the engine's silence in each),
// each only once the worker has read far enough, so the stream is what a device with no
// underruns would hear.
struct Device {
  explicit Device(PreviewPlayer& p, uint32_t frames = 300) : player(p), bufferFrames(frames) {}
  PreviewPlayer& player;
  uint32_t bufferFrames;
  std::vector<int16_t> heard;

  void render(uint32_t frames) {
    std::vector<int16_t> buf(size_t(frames) * 2, 0);
    const auto until = std::chrono::steady_clock::now() + 5s;
    while (!player.allRead() && player.framesRead() < player.framesMixed() + frames &&
           std::chrono::steady_clock::now() < until)
      std::this_thread::sleep_for(1ms);
    {
      RenderScope scope;
      player.mixInto(buf.data(), frames);
    }
    heard.insert(heard.end(), buf.begin(), buf.end());
  }
  void renderFor(uint64_t frames) {
    for (uint64_t done = 0; done < frames; done += bufferFrames) render(bufferFrames);
  }
};

struct Ending {
  int calls = 0;
  PreviewPlayer::End end = PreviewPlayer::End::kPlayed;
  std::string error;
  PreviewPlayer::OnEnd callback() {
    return [this](PreviewPlayer::End e, const std::string& why) {
      ++calls;
      end = e;
      error = why;
    };
  }
};

// Renders until the end has been told on the main thread (or 10 s of audio).
void playToTheEnd(Device& device, test::QueuedMainThread& main, const Ending& ending) {
  for (int i = 0; i < 2000 && ending.calls == 0; ++i) {
    device.render(device.bufferFrames);
    main.drain();
  }
  for (int i = 0; i < 200 && ending.calls == 0; ++i) main.drainWithin(10ms);
}

std::vector<int16_t> asShorts(const std::vector<float>& samples) {
  std::vector<int16_t> v;
  for (float s : samples) v.push_back(static_cast<int16_t>(std::nearbyint(s * 32767.0f)));
  return v;
}

TEST(PreviewPlayer, CompressedFilesPlayWholeThenTellTheirEnd) {
  const std::string flac = FENZ_AUDIO_FIXTURE_DIR "/preview.flac";
  const std::string ogg = FENZ_AUDIO_FIXTURE_DIR "/preview.ogg";
  // The lossless file is heard exactly as written; the Vorbis one as the tape's reader decodes it.
  std::vector<int16_t> flacWritten = test::readShorts(flac);
  ASSERT_EQ(flacWritten.size(), size_t(2 * 26460));
  struct Case {
    std::string path;
    std::vector<int16_t> expected;
  };
  const Case cases[] = {{flac, flacWritten}, {ogg, asShorts(readAudioFile(ogg, 1 << 20).samples)}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    ASSERT_GT(c.expected.size(), 40000u);
    test::QueuedMainThread main;
    PreviewPlayer player;
    Device device(player);
    Ending ending;
    AudioFileStatus status;
    auto source = openPreviewFile(c.path, &status);
    ASSERT_TRUE(source) << status.error;
    player.play(std::move(source), ending.callback());
    EXPECT_TRUE(player.isPlaying());
    playToTheEnd(device, main, ending);
    ASSERT_EQ(ending.calls, 1);
    EXPECT_EQ(ending.end, PreviewPlayer::End::kPlayed);
    EXPECT_FALSE(player.isPlaying());
    ASSERT_GE(device.heard.size(), c.expected.size());
    EXPECT_TRUE(std::equal(c.expected.begin(), c.expected.end(), device.heard.begin()));
    for (size_t i = c.expected.size(); i < device.heard.size(); ++i) ASSERT_EQ(device.heard[i], 0) << i;
    EXPECT_EQ(player.underruns(), 0u);
    // Nothing more afterwards.
    device.heard.clear();
    device.renderFor(2048);
    EXPECT_EQ(std::count(device.heard.begin(), device.heard.end(), 0), long(device.heard.size()));
  }
}

TEST(PreviewPlayer, StopFadesOutAndTheNextPreviewStartsClean) {
  test::QueuedMainThread main;
  PreviewPlayer player;
  Device device(player, 256);
  Ending first;
  player.play(std::make_unique<FakeSource>(0.5f, 10 * 44100), first.callback());
  device.renderFor(1024);
  ASSERT_EQ(device.heard.back(), 16384);
  player.stop();
  EXPECT_FALSE(player.isPlaying());
  device.heard.clear();
  device.render(512);
  // A fall to silence within the fade, never rising, then nothing.
  for (size_t f = 1; f < PreviewPlayer::kFadeFrames; ++f) ASSERT_LE(device.heard[2 * f], device.heard[2 * f - 2]) << f;
  EXPECT_GT(device.heard[0], 16000);
  EXPECT_LT(device.heard[2 * (PreviewPlayer::kFadeFrames - 1)], 100);
  for (size_t i = 2 * PreviewPlayer::kFadeFrames; i < device.heard.size(); ++i) ASSERT_EQ(device.heard[i], 0) << i;

  // The blocks read ahead of the first never play: the second is heard from its first frame.
  Ending second;
  player.play(std::make_unique<FakeSource>(-0.25f, 4096), second.callback());
  device.heard.clear();
  playToTheEnd(device, main, second);
  ASSERT_EQ(second.calls, 1);
  for (size_t i = 0; i < 2 * 4096; ++i) ASSERT_EQ(device.heard[i], -8192) << i;
  EXPECT_EQ(first.calls, 0) << "a stopped preview tells no end";
}

TEST(PreviewPlayer, AFailingSourceIsHeardUpToItsFailure) {
  test::QueuedMainThread main;
  PreviewPlayer player;
  Device device(player);
  Ending ending;
  auto source = std::make_unique<FakeSource>(0.25f, 1500);
  source->failure_ = "the stream broke";
  source->emptyReads_ = 3;  // a stream with nothing at first
  player.play(std::move(source), ending.callback());
  playToTheEnd(device, main, ending);
  ASSERT_EQ(ending.calls, 1);
  EXPECT_EQ(ending.end, PreviewPlayer::End::kFailed);
  EXPECT_EQ(ending.error, "the stream broke");
  EXPECT_EQ(std::count(device.heard.begin(), device.heard.end(), int16_t(8192)), 2 * 1500);
}

TEST(PreviewPlayer, StopCancelsAWaitingStreamAndADeadPlayerIgnoresItsEnd) {
  test::QueuedMainThread main;
  {
    PreviewPlayer player;
    auto source = std::make_unique<FakeSource>(0.1f, 100);
    source->waitForCancel_ = true;
    player.play(std::move(source));
    std::this_thread::sleep_for(20ms);
    const auto start = std::chrono::steady_clock::now();
    player.stop();
    EXPECT_LT(std::chrono::steady_clock::now() - start, 2s) << "the stream was told to stop waiting";
  }
  // The end of a short preview is posted, but the player is gone before the main thread runs it.
  Ending ending;
  {
    PreviewPlayer player;
    Device device(player);
    player.play(std::make_unique<FakeSource>(0.1f, 100), ending.callback());
    for (int i = 0; i < 500 && main.posted() == 0; ++i) {
      device.render(256);
      std::this_thread::sleep_for(1ms);
    }
    ASSERT_GT(main.posted(), 0);
  }
  main.drain();
  EXPECT_EQ(ending.calls, 0);
}

}  // namespace
}  // namespace fenz
