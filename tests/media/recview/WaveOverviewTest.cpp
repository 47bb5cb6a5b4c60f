// The waveform overview: one (minimum, maximum) pair per column over every sample of the frames it
// covers, empty columns left out, and the scale that fits the loudest sample.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "media/recview/WaveOverview.h"

namespace {

using fenz::media::reduceWaveform;
using fenz::media::WaveOverview;

TEST(WaveOverview, EachColumnCoversItsFramesOfBothChannels) {
  // Ten frames over four columns (2.5 a column): column 0 is frame 0 alone, then 1..2, 3..5, 6..7
  // (the integer parts of 2.5, 5, 7.5); frames 8 and 9 lie past the last column's position.
  std::vector<float> data;
  for (int f = 0; f < 10; ++f) {
    data.push_back(static_cast<float>(f) / 10.0f);   // left
    data.push_back(-static_cast<float>(f) / 20.0f);  // right
  }
  const WaveOverview o = reduceWaveform(data.data(), 2, 10, 4);
  ASSERT_EQ(o.steps.size(), 4u);
  EXPECT_DOUBLE_EQ(o.framesPerStep, 2.5);
  const float expect[4][2] = {{0.0f, 0.0f}, {-0.1f, 0.2f}, {-0.25f, 0.5f}, {-0.35f, 0.7f}};
  for (int k = 0; k < 4; ++k) {
    EXPECT_FALSE(o.steps[k].empty) << k;
    EXPECT_FLOAT_EQ(o.steps[k].min, expect[k][0]) << k;
    EXPECT_FLOAT_EQ(o.steps[k].max, expect[k][1]) << k;
  }
  EXPECT_FLOAT_EQ(o.min, -0.35f);
  EXPECT_FLOAT_EQ(o.max, 0.7f);
  EXPECT_NEAR(fenz::media::waveScale(o, 35.0), 50.0, 1e-5);
}

TEST(WaveOverview, ATakeShorterThanTheColumnsLeavesEmptyColumnsThatAreNotDrawn) {
  // Three frames over ten columns: the columns that cover no frame stay empty (they would draw from
  // the largest float to the most negative one).
  const float data[] = {0.5f, 0.5f, -0.25f, -0.25f, 0.125f, 0.125f};
  const WaveOverview o = reduceWaveform(data, 2, 3, 10);
  int covered = 0;
  for (const WaveOverview::Step& s : o.steps) {
    if (s.empty) continue;
    ++covered;
    EXPECT_GE(s.min, -0.25f);
    EXPECT_LE(s.max, 0.5f);
  }
  EXPECT_EQ(covered, 3);
  EXPECT_EQ(o.covered, 3);
  EXPECT_FLOAT_EQ(o.min, -0.25f);
  EXPECT_FLOAT_EQ(o.max, 0.5f);
}

TEST(WaveOverview, SilenceAndNothingShowOnlyTheCentreLine) {
  const std::vector<float> silent(2000, 0.0f);
  const WaveOverview quiet = reduceWaveform(silent.data(), 2, 1000, 100);
  EXPECT_TRUE(quiet.hasFrames());
  EXPECT_EQ(fenz::media::waveScale(quiet, 20.0), 0.0);
  for (const WaveOverview& none : {reduceWaveform(nullptr, 2, 1000, 100), reduceWaveform(silent.data(), 2, 0, 100),
                                   reduceWaveform(silent.data(), 0, 1000, 100)}) {
    EXPECT_FALSE(none.hasFrames());
    EXPECT_EQ(fenz::media::waveScale(none, 20.0), 0.0);
  }
  EXPECT_EQ(reduceWaveform(silent.data(), 2, 0, 100).framesPerStep, 1.0) << "0 frames: one frame a column";
  // Samples that are no number are left out of their column.
  const float odd[] = {NAN, NAN, 0.5f, -0.5f};
  const WaveOverview o = reduceWaveform(odd, 2, 2, 2);
  EXPECT_TRUE(o.steps[0].empty);
  EXPECT_FLOAT_EQ(o.steps[1].max, 0.5f);
}

}  // namespace
