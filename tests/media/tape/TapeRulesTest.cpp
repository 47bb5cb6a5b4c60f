// The recorder's rules: texts, timers by device class, the limits, the WAVE loop kept inside the
// take with exclusive right ends, raster rounding, the click's modes and the names takes are
// saved under.
#include <gtest/gtest.h>

#include "media/tape/TapeRules.h"

namespace {

using namespace fenz::media;

TEST(TapeRules, TheAlertsAndTheFiles) {
  EXPECT_EQ(midiLimitMessage(240.0), "Maximum MIDI recording time of 240.0 seconds exceeded!");
  EXPECT_EQ(audioLimitMessage(30.0), "Maximum audio recording time of 30.0 seconds exceeded!");
  EXPECT_STREQ(kRecorderAlertTitle, "Fenz Recorder");
  EXPECT_STREQ(kRecorderAlertButton, "Done");
  EXPECT_EQ(recordsPath("/data/FenzPrivate/Records", kLastWaveRecording),
            "/data/FenzPrivate/Records/lastRecording.wav");
  EXPECT_EQ(recordsPath("/data/FenzPrivate/Records/", kLastMidiRecording),
            "/data/FenzPrivate/Records/lastRecording.mid");
}

TEST(TapeRules, SlowDevicesGetTheSlowerTimers) {
  EXPECT_EQ(tapeTimerPeriods(599), (TapeTimerPeriods{0.5, 0.05}));
  EXPECT_EQ(tapeTimerPeriods(600), (TapeTimerPeriods{0.1, 0.025}));
  EXPECT_EQ(tapeTimerPeriods(2400), (TapeTimerPeriods{0.1, 0.025}));
}

TEST(TapeRules, TheLimitsOfATake) {
  EXPECT_DOUBLE_EQ(midiTakeProgress(44100 * 120, 44100.0), 0.5);
  EXPECT_LE(midiTakeProgress(44100 * 240, 44100.0), 1.0) << "exactly 240 s is still inside";
  EXPECT_GT(midiTakeProgress(44100 * 240 + 1, 44100.0), 1.0);
  EXPECT_DOUBLE_EQ(audioTakeProgress(15.0, 30.0), 0.5);
  EXPECT_DOUBLE_EQ(audioTakeProgress(31.0, 30.0), 1.0);
  EXPECT_DOUBLE_EQ(audioTakeProgress(1.0, 0.0), 0.0);
  // A tape stops when its next block no longer fits; a take ended earlier stopped for another reason.
  EXPECT_TRUE(tapeIsFull(1323000 - 100, 1323000, 256));
  EXPECT_FALSE(tapeIsFull(1323000 - 256, 1323000, 256));
  EXPECT_FALSE(tapeIsFull(44100, 1323000, 256));
}

TEST(TapeRules, TheWaveLoopStaysInsideTheTakeWithItsRightEndExclusive) {
  struct Case {
    int64_t left, right, length;
    WaveLoop loop;
  } cases[] = {
      {0, 1000, 1000, {0, 1000}},  // the whole take
      {100, 400, 1000, {100, 400}},
      {-20, 400, 1000, {0, 400}},
      {100, 1004, 1000, {100, 1000}},  // a report past the end by rounding
      {999, 999, 1000, {999, 1000}},   // a pair that closed up keeps one frame
      {1200, 1300, 1000, {999, 1000}},
      {400, 100, 1000, {400, 401}},
      {0, 0, 0, {0, 0}},  // no take
  };
  for (const Case& c : cases) {
    const WaveLoop l = clampWaveLoop(c.left, c.right, c.length);
    EXPECT_EQ(l, c.loop) << c.left << ".." << c.right << " of " << c.length;
    if (c.length > 0) {
      EXPECT_GE(l.left, 0);
      EXPECT_LT(l.left, l.right);
      EXPECT_LE(l.right, c.length);
    }
  }
}

TEST(TapeRules, RasterRoundingAndTheClickModes) {
  EXPECT_EQ(roundDownToRaster(1000, 256), 768);
  EXPECT_EQ(roundDownToRaster(1024, 256), 1024);
  EXPECT_EQ(roundDownToRaster(100, 64), 64);
  EXPECT_EQ(roundDownToRaster(100, 0), 100);
  struct Mode {
    int mode, next;
    const char* title;
  } modes[] = {{0, 1, "Off"}, {1, 2, "On"}, {2, 0, "Rec"}};
  for (const Mode& m : modes) {
    EXPECT_EQ(nextClickMode(m.mode), m.next);
    EXPECT_STREQ(clickModeTitle(m.mode), m.title);
  }
}

}  // namespace
