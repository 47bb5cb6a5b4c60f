/*
 * Exercises the null output, which calls a renderer without any sound device, in its two modes. In
 * manual mode the test sets the pace: after open and start, each step renders the frames asked for
 * and can copy them out, so every sample can be compared with a ramp. In paced mode the output
 * runs by itself between start and stop, so the test only watches the frame counter and the flags
 * its renderer sets.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <numeric>
#include <thread>
#include <vector>

#include "common/RenderThread.h"
#include "platform/audio_output/NullOutput.h"
#include "platform/support/TestAudio.h"
#include "support/RenderGuard.h"

namespace fenz {
namespace {

using test::RampRenderer;
using test::rampValue;

// Paced is what a default-constructed output does, so stepping has to be asked for. maxStep caps
// one render call, not one step.
NullOutput manualOutput(uint32_t maxStep = 1024) {
  NullOutput::Options o;
  o.mode = NullOutput::Mode::Manual;
  o.maxStepFrames = maxStep;
  return NullOutput(o);
}

TEST(NullOutput, StepsRenderExactlyTheFramesAsked) {
  NullOutput out = manualOutput(1024);
  RampRenderer r;
  ASSERT_TRUE(out.open(r));
  ASSERT_TRUE(out.start());
  const uint32_t steps[] = {512, 300, 100, 1, 1024, 2500, 7};
  std::vector<int16_t> stream;
  for (uint32_t n : steps) {
    std::vector<int16_t> capture(2 * n);
    ASSERT_EQ(out.step(n, capture.data()), n);
    stream.insert(stream.end(), capture.begin(), capture.end());
  }
  // 2500 is more than one call may carry: it arrives as 1024 + 1024 + 452.
  EXPECT_EQ(r.calls, (std::vector<uint32_t>{512, 300, 100, 1, 1024, 1024, 1024, 452, 7}));
  // The steps add up to 4444 frames, 8888 interleaved samples. Seven steps make nine render calls
  // because 2500 alone needs three.
  const uint64_t total = std::accumulate(std::begin(steps), std::end(steps), uint64_t{0});
  EXPECT_EQ(out.framesRendered(), total);
  EXPECT_EQ(out.renderCalls(), 9u);
  ASSERT_EQ(stream.size(), 2 * total);
  // The expected value depends on the running frame index and the channel, so a frame lost,
  // repeated or swapped where two calls meet fails at its index.
  for (uint64_t f = 0; f < total; ++f) {
    ASSERT_EQ(stream[2 * f], rampValue(f, 0)) << f;
    ASSERT_EQ(stream[2 * f + 1], rampValue(f, 1)) << f;
  }
  EXPECT_TRUE(r.sawRenderScope);
}

TEST(NullOutput, StepsOnlyWhileStartedAndManual) {
  RampRenderer r;
  NullOutput manual = manualOutput();
  EXPECT_EQ(manual.step(64), 0u);  // not open
  ASSERT_TRUE(manual.open(r));
  EXPECT_EQ(manual.step(64), 0u);  // not started
  ASSERT_TRUE(manual.start());
  EXPECT_EQ(manual.step(64), 64u);
  manual.stop();
  EXPECT_EQ(manual.step(64), 0u);
  // Only the step between start and stop reached the renderer.
  EXPECT_EQ(r.frames, 64u);

  NullOutput paced;
  RampRenderer q;
  ASSERT_TRUE(paced.open(q));
  EXPECT_EQ(paced.step(64), 0u);
  EXPECT_EQ(q.frames, 0u);
}

// The render scope covers the renderer: an allocation in it is what the guard catches.
TEST(NullOutput, TheRenderGuardSeesTheRenderer) {
  struct Allocating final : AudioRenderer {
    void renderAudio(int16_t* out, uint32_t frames) override {
      // The heap allocation is the point here; its size feeds the output so the vector is not dead
      // code.
      std::vector<int> v(16);
      out[0] = static_cast<int16_t>(v.size() + frames);
    }
  } r;
  NullOutput out = manualOutput();
  ASSERT_TRUE(out.open(r));
  ASSERT_TRUE(out.start());
  // Has to be in place before the step: the deliberate allocation must raise the count and let the
  // test go on to compare it.
  test::RenderGuard::Counting counting;
  const uint64_t before = test::RenderGuard::violations();
  out.step(8);
  EXPECT_GT(test::RenderGuard::violations(), before);
}

// Paced, the output asks for the stream's rate in wall time, a buffer at a time, on a thread of its
// own; the bounds are wide, this is about the clock being the stream's, not about precision.
TEST(NullOutput, PacedOutputRunsAtTheStreamRate) {
  struct Counting final : AudioRenderer {
    void renderAudio(int16_t*, uint32_t frames) override {
      if (!fenz::inRenderThread()) outside.store(true);
      if (frames != 256) wrongSize.store(true);
      if (std::this_thread::get_id() == owner) onOwner.store(true);
    }
    // Taken where r is constructed, on the test's thread, so a render call made there sets
    // onOwner.
    std::thread::id owner = std::this_thread::get_id();
    // Atomic because the output's thread writes them while the test's thread owns the object.
    std::atomic<bool> outside{false}, wrongSize{false}, onOwner{false};
  } r;
  NullOutput out;
  ASSERT_TRUE(out.open(r));
  ASSERT_TRUE(out.start());
  EXPECT_TRUE(out.isRunning());
  const auto t0 = std::chrono::steady_clock::now();
  const uint64_t f0 = out.framesRendered();
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  const uint64_t f1 = out.framesRendered();
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  out.stop();
  // Read as soon as stop returns, so a render call still under way then would show up as a larger
  // count 50 ms later.
  const uint64_t afterStop = out.framesRendered();
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_EQ(out.framesRendered(), afterStop) << "nothing renders after stop";
  // The bounds allow 26460 to 61740 frames per second; an exact clock gives about 22050 frames, or
  // 86 buffers, in the half second.
  const double rate = double(f1 - f0) / seconds;
  EXPECT_GT(rate, 44100 * 0.6);
  EXPECT_LT(rate, 44100 * 1.4);
  EXPECT_FALSE(r.outside.load());
  EXPECT_FALSE(r.wrongSize.load());
  EXPECT_FALSE(r.onOwner.load());
  EXPECT_EQ(out.info().backend, "null");
  EXPECT_EQ(out.info().deviceSampleRate, 44100);
}

}  // namespace
}  // namespace fenz
