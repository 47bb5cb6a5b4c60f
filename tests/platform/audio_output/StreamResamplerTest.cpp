#include <gtest/gtest.h>

#include <vector>

#include "common/RenderThread.h"
#include "platform/audio_output/StreamResampler.h"
#include "platform/support/TestAudio.h"

namespace fenz {
namespace {

// A 48 kHz device pulling odd buffer sizes gets one seamless stream carrying the renderer's tones
// at their own pitch, while the renderer is asked for 44,100 frames per device second. The pulls
// run under the render guard, which aborts the test on any allocation.
TEST(StreamResampler, ConvertsTheStreamForA48kHzDevice) {
  test::SineRenderer sine(1000, 1500);
  StreamResampler rs;
  std::string error;
  ASSERT_TRUE(rs.init(sine, 48000, StreamResampler::renderBlockFor(256, 48000), &error)) << error;
  EXPECT_EQ(rs.renderBlockFrames(), 236u);

  const uint32_t sizes[] = {256, 1, 7, 1000, 333, 256, 64};
  std::vector<float> out;
  std::vector<float> buf(2 * 1000);
  uint64_t pulled = 0;
  while (pulled < 96000) {
    for (uint32_t n : sizes) {
      {
        RenderScope scope;
        rs.pull(buf.data(), n);
      }
      out.insert(out.end(), buf.begin(), buf.begin() + 2 * n);
      pulled += n;
    }
  }
  EXPECT_EQ(rs.shortfallFrames(), 0u);
  EXPECT_FALSE(sine.calledOutsideRenderScope());
  const auto frames = static_cast<int64_t>(pulled);
  EXPECT_NEAR(test::estimateFrequency(out.data(), 2, 0, 4800, frames, 48000), 1000.0, 0.5);
  EXPECT_NEAR(test::estimateFrequency(out.data(), 2, 1, 4800, frames, 48000), 1500.0, 0.5);
  EXPECT_NEAR(test::peak(out.data(), 2, 0, 4800, frames), 0.5f, 0.01f);
  // The converter reads ahead by at most a few blocks.
  const double expectedInput = double(pulled) * 44100.0 / 48000.0;
  EXPECT_GE(double(sine.frames()), expectedInput);
  EXPECT_LE(double(sine.frames()), expectedInput + 8 * 236);
}

TEST(StreamResampler, RefusesRatesItCannotConvert) {
  test::SineRenderer sine(1000, 1000);
  StreamResampler rs;
  std::string error;
  EXPECT_FALSE(rs.init(sine, 0, 256, &error));
  EXPECT_FALSE(error.empty());
  EXPECT_FALSE(rs.init(sine, 44100.0 * 1000, 256, &error));
}

}  // namespace
}  // namespace fenz
