// The settings pages' arithmetic: the tuning's range, the unison steps read as the engine reads
// them (the default detune among them), the MIDI steps' limits and the texts.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "app/screens/settings/SettingsRules.h"
#include "engine/synth/instrument/FZInstrument.h"

namespace {

using namespace fenz::settings;

TEST(SettingsRules, TuningStepsStopAt415And466) {
  struct Case {
    int hz, up, down;
  } cases[] = {{440, 441, 439}, {415, 416, 415}, {416, 417, 415}, {465, 466, 464}, {466, 466, 465}};
  for (const Case& c : cases) {
    EXPECT_EQ(tuningUp(c.hz), c.up) << c.hz;
    EXPECT_EQ(tuningDown(c.hz), c.down) << c.hz;
  }
  EXPECT_EQ(tuningTitle(415), "Tuning 415 Hz");
}

// Every step written reads back as itself: in double precision 0.7 and 0.9 (as floats) read as 6
// and 8, so "+" at 6 wrote 0.7 again and the default detune could never be passed.
TEST(SettingsRules, EveryUnisonStepReadsBackAsItself) {
  for (int k = 0; k <= kMaxUnisonSteps; ++k) EXPECT_EQ(unisonSteps(unisonStepsValue(k)), k) << k;
  for (int v = 1; v <= kMaxUnisonVoices; ++v) EXPECT_EQ(unisonVoices(unisonVoicesValue(v)), v) << v;
  EXPECT_EQ(unisonSteps(0.7f), 7) << "the default detune";
  EXPECT_EQ(unisonSteps(0.9f), 9);
  EXPECT_EQ(unisonSteps(0.25f), 2) << "a value set elsewhere is truncated, not rounded";
  EXPECT_EQ(unisonSteps(0.25f) + 1, unisonSteps(unisonStepsValue(3)));
}

// The label names what the voice plays: the page's steps and voices agree with the engine's
// reading of the same value, for every value a thousandth apart and the floats beside each step.
TEST(SettingsRules, TheLabelsAgreeWithTheEngine) {
  auto agree = [](float v) {
    SCOPED_TRACE(v);
    const int steps = unisonSteps(v);
    EXPECT_EQ(static_cast<float>(steps) * 0.001f, FZUnisonoDetune(v));
    EXPECT_EQ(steps * 100, FZUnisonoDelay(v));
    EXPECT_EQ(static_cast<float>(steps) * 0.1f, FZUnisonoPan(v));
    EXPECT_EQ(unisonVoices(v), FZUnisonoVoices(v));
  };
  for (int i = 0; i <= 1000; ++i) agree(static_cast<float>(i) / 1000.0f);
  for (int k = 0; k <= kMaxUnisonSteps; ++k) {
    const float v = unisonStepsValue(k);
    agree(std::nextafter(v, 0.0f));
    agree(std::nextafter(v, 1.0f));
  }
  // Out of range and NaN read as the engine clamps them.
  for (float v : {-0.5f, 1.5f, std::numeric_limits<float>::quiet_NaN()}) agree(v);
  EXPECT_EQ(unisonSteps(2.0f), kMaxUnisonSteps);
}

TEST(SettingsRules, MidiStepsStayInTheirRanges) {
  struct Case {
    int from, up, down;
  } channels[] = {{0, 1, 0}, {1, 2, 0}, {15, 16, 14}, {16, 16, 15}},
    controllers[] = {{0, 1, 0}, {14, 15, 13}, {31, 31, 30}, {100, 31, 99}};
  for (const Case& c : channels) {
    EXPECT_EQ(channelUp(c.from), c.up) << c.from;
    EXPECT_EQ(channelDown(c.from), c.down) << c.from;
  }
  for (const Case& c : controllers) {
    EXPECT_EQ(controllerUp(c.from), c.up) << c.from;
    EXPECT_EQ(controllerDown(c.from), c.down) << c.from;
  }
}

TEST(SettingsRules, Texts) {
  struct Case {
    std::string got, want;
  } cases[] = {
      {unisonoTitle(1), "Unisono OFF"},
      {unisonoTitle(2), "Unisono 2"},
      {detuneTitle(7), "Detune 7"},
      {delayTitle(0), "Delay 0"},
      {panTitle(10), "Pan 10"},
      {channelTitle(0), "Omni"},
      {channelTitle(16), "Channel 16"},
      {controllerTitle(14, "Perf1"), "C14 : Perf1"},
      {controllerTitle(0, "Y"), "C0 : Y"},
      {throughTitle(true), "MIDI Through ON"},
      {throughTitle(false), "MIDI Through OFF"},
      {perfPickerTitle(3), "Set Param 3:"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.got, c.want);
}

}  // namespace
