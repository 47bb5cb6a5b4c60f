/*
 * Checks that the WAV output stores exactly what the renderer made, as 16-bit stereo at 44100 Hz.
 * Frames are either pulled by hand with renderFrames or rendered by a started output up to its
 * limit. Both ways end by completing the file, which is then read back from a scratch directory
 * and compared with the ramp.
 */
#include <gtest/gtest.h>

#include "platform/audio_output/WavFileOutput.h"
#include "platform/support/TestAudio.h"

namespace fenz {
namespace {

using test::RampRenderer;
using test::rampValue;

// A failed ASSERT leaves only this helper, not the test that called it, so the tests call it last.
void expectRamp(const std::vector<int16_t>& data, uint64_t frames) {
  ASSERT_EQ(data.size(), 2 * frames);
  for (uint64_t f = 0; f < frames; ++f) {
    ASSERT_EQ(data[2 * f], rampValue(f, 0)) << f;
    ASSERT_EQ(data[2 * f + 1], rampValue(f, 1)) << f;
  }
}

TEST(WavFileOutput, WritesWhatTheRendererMadeWhenStepped) {
  test::ScratchDir dir;
  const std::string path = dir.file("render.wav");
  // At most 100 frames go into one render call, so 1050 becomes ten calls of 100 and one of 50.
  // The 0 sets no limit.
  WavFileOutput out(path, {100, 0});
  RampRenderer r;
  ASSERT_TRUE(out.open(r));
  EXPECT_EQ(out.renderFrames(1050), 1050u);
  EXPECT_EQ(out.renderFrames(3), 3u);
  EXPECT_EQ(r.calls, (std::vector<uint32_t>{100, 100, 100, 100, 100, 100, 100, 100, 100, 100, 50, 3}));
  EXPECT_TRUE(r.sawRenderScope);
  EXPECT_EQ(dir.entries().size(), 1u);
  EXPECT_NE(dir.entries()[0], "render.wav") << "the file is complete only after finish";
  std::string error;
  ASSERT_TRUE(out.finish(&error)) << error;
  EXPECT_EQ(dir.entries(), std::vector<std::string>{"render.wav"});
  SF_INFO info{};
  std::vector<int16_t> data = test::readShorts(path, &info);
  EXPECT_EQ(info.format, SF_FORMAT_WAV | SF_FORMAT_PCM_16);
  EXPECT_EQ(info.samplerate, 44100);
  expectRamp(data, 1053);
}

TEST(WavFileOutput, AStartedOutputRendersUpToItsLimit) {
  test::ScratchDir dir;
  const std::string path = dir.file("limited.wav");
  // 39 blocks of 256 make 9984 frames, so only 16 frames of a fortieth may be written to end at
  // 10000.
  WavFileOutput out(path, {256, 10000});
  RampRenderer r;
  ASSERT_TRUE(out.open(r));
  ASSERT_TRUE(out.start());
  out.waitUntilDone();
  EXPECT_FALSE(out.isRunning());
  EXPECT_EQ(out.framesWritten(), 10000u);
  // Nothing calls finish here, so close has to complete the file before it is read back.
  out.close();
  EXPECT_TRUE(out.error().empty()) << out.error();
  EXPECT_TRUE(r.sawRenderScope);
  expectRamp(test::readShorts(path), 10000);
}

TEST(WavFileOutput, AFileThatCannotBeCreatedFailsToOpen) {
  test::ScratchDir dir;
  WavFileOutput out(dir.file("missing/render.wav"));
  RampRenderer r;
  std::string error;
  EXPECT_FALSE(out.open(r, &error));
  EXPECT_NE(error.find("No such file or directory"), std::string::npos) << error;
  EXPECT_FALSE(out.isOpen());
  EXPECT_EQ(out.renderFrames(100), 0u);
  EXPECT_EQ(r.frames, 0u);
}

}  // namespace
}  // namespace fenz
