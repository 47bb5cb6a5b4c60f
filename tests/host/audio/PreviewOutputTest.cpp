// Audio previews in the program's output: added after the engine has rendered each buffer, so
// what leaves is the engine's sound plus the file's, frame for frame, whatever size the device
// asks for; the whole callback runs inside a RenderScope, so an allocation there aborts the test.

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <thread>

#include "host/audio/HostAudioTestKit.h"
#include "platform/audio_file/AudioFileReader.h"
#include "platform/preview_player/PreviewFileSource.h"
#include "platform/preview_player/PreviewMix.h"
#include "support/QueuedMainThread.h"

namespace fenz::test {
namespace {

using namespace std::chrono_literals;

// Renders `frames` in device buffers of `buffer`, each once the preview has been read far enough
// (a device without underruns), with a stub note from frame 1000 when asked.
std::vector<int16_t> perform(const std::string* preview, bool withNote, uint64_t frames, uint32_t buffer,
                             bool* ended = nullptr) {
  QueuedMainThread main;
  HostRig rig;
  EXPECT_TRUE(rig.started);
  PreviewPlayer& player = rig.manager->previewPlayer();
  if (withNote) rig.noteOn(1000);
  if (preview) {
    AudioFileStatus status;
    auto source = openPreviewFile(*preview, &status);
    EXPECT_TRUE(source) << status.error;
    player.play(std::move(source), [ended](PreviewPlayer::End e, const std::string&) {
      if (ended) *ended = e == PreviewPlayer::End::kPlayed;
    });
  }
  std::vector<int16_t> out;
  for (uint64_t done = 0; done < frames; done += buffer) {
    const auto until = std::chrono::steady_clock::now() + 5s;
    while (preview && !player.allRead() && player.framesRead() < player.framesMixed() + buffer &&
           std::chrono::steady_clock::now() < until)
      std::this_thread::sleep_for(1ms);
    rig.step(buffer, &out);
    main.drain();
  }
  for (int i = 0; i < 100 && ended && !*ended; ++i) main.drainWithin(10ms);
  EXPECT_EQ(player.underruns(), 0u);
  player.stop();
  return out;
}

TEST(PreviewOutput, FlacAndOggPlayOnTopOfTheEngine) {
  const std::string files[] = {FENZ_AUDIO_FIXTURE_DIR "/preview.flac", FENZ_AUDIO_FIXTURE_DIR "/preview.ogg"};
  constexpr uint64_t kFrames = 20000;
  for (const std::string& file : files) {
    for (uint32_t buffer : {300u, 64u}) {
      SCOPED_TRACE(testing::Message() << file << ", buffers of " << buffer);
      const AudioFileData decoded = readAudioFile(file, 1 << 20);
      ASSERT_TRUE(decoded.ok()) << decoded.error;
      ASSERT_GT(decoded.frames, int64_t(kFrames));
      const std::vector<int16_t> engine = perform(nullptr, true, kFrames, buffer);
      const std::vector<int16_t> both = perform(&file, true, kFrames, buffer);
      ASSERT_EQ(engine.size(), both.size());
      ASSERT_NE(std::count(engine.begin(), engine.end(), 0), long(engine.size())) << "the engine sounds";
      for (size_t i = 0; i < both.size(); ++i)
        ASSERT_EQ(both[i], addPreviewSample(engine[i], decoded.samples[i])) << "sample " << i;
      // Alone, the whole file and then its end.
      bool ended = false;
      const std::vector<int16_t> alone = perform(&file, false, uint64_t(decoded.frames) + 4 * buffer, buffer, &ended);
      EXPECT_TRUE(ended);
      for (size_t i = 0; i < alone.size(); ++i)
        ASSERT_EQ(alone[i], i < decoded.samples.size() ? addPreviewSample(0, decoded.samples[i]) : 0) << i;
    }
  }
}

}  // namespace
}  // namespace fenz::test
