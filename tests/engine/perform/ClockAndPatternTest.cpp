#include <gtest/gtest.h>

#include <vector>

#include "engine/core/AudioTime.h"
#include "engine/perform/AudioPattern.h"

namespace {

TEST(AudioTime, FramesPerStepFollowTempoAndBeat) {
  struct Case { float bpm; int beat; float frames; };
  const Case cases[] = {{120, 0, 22050}, {120, 1, 11025}, {120, 2, 5512.5f}, {120, 3, 14700}, {120, 4, 44100},
                        {40, 0, 66150}, {320, 2, 2067.1875f}};
  for (const Case& c : cases) {
    AudioTime t;
    t.bpm = c.bpm;
    t.beatIndex = c.beat;
    t.updateFramesPerStep();
    EXPECT_FLOAT_EQ(t.framesPerStep, c.frames) << c.bpm << " bpm, beat " << c.beat;
  }
}

// A float position stops moving after some hours (its spacing outgrows a block's step); the
// clock must still count every block exactly after days.
TEST(AudioTime, PositionStaysExactForDays) {
  AudioTime t;
  t.bpm = 320.0f;
  t.beatIndex = 2;  // the fastest steps
  t.updateFramesPerStep();
  const unsigned long N = 256;
  const long long blocks = 2LL * 24 * 3600 * 44100 / N;  // two days
  for (long long b = 0; b < blocks; ++b) t.advance(N);
  const double step = static_cast<double>(static_cast<float>(N) / t.framesPerStep);
  EXPECT_EQ(t.stepPosition, static_cast<double>(blocks) * step);
  EXPECT_EQ(t.startTime, blocks * static_cast<long long>(N));
  EXPECT_GT(t.stepPosition, 3.0e6);  // a float stops counting these blocks near 2e6 steps
}

TEST(AudioPattern, ElementTimesAccumulateAcrossRepeats) {
  AudioPattern p(3, 0.5f);
  EXPECT_FLOAT_EQ(p.getTotalLength(), 1.5f);
  EXPECT_EQ(p.element(2).next, p.first());
  AudioPattern::Element* e = p.nextElement(nullptr);
  std::vector<double> times;
  for (int i = 0; i < 7; ++i) {
    times.push_back(e->time);
    e->humanized = true;
    e = p.nextElement(e);
    EXPECT_FALSE(e->humanized);
  }
  EXPECT_EQ(times, (std::vector<double>{0, 0.5, 1.0, 1.5, 2.0, 2.5, 3.0}));
}

// Going back to the first element also puts it back at its own position; a restarted rhythm
// would otherwise wait for the old time to come round.
TEST(AudioPattern, RestartResetsTheFirstElementsTime) {
  AudioPattern p(2, 0.5f);
  AudioPattern::Element* e = p.nextElement(nullptr);
  for (int i = 0; i < 10; ++i) e = p.nextElement(e);
  ASSERT_GT(p.first()->time, 4.0);
  p.first()->humanized = true;
  e = p.nextElement(nullptr);
  EXPECT_EQ(e, p.first());
  EXPECT_EQ(e->time, 0.0);
  EXPECT_FALSE(e->humanized);
}

}  // namespace
