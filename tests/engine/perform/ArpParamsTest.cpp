/*
 * Checks the arpeggiator's parameter group, the texts shown for its values, and the scale tables
 * behind diatonic transposition. Parameters are floats from 0 to 1 that stand for one of a number
 * of steps, and step i of n is stored as i / (n - 1). The display functions and the engine-side
 * readings arpSwitchIsOn and arpTransposeMode decode the same stored float, so the tests hold them
 * against each other, also for values out of range and NaN.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/perform/ArpParams.h"
#include "engine/perform/Diatonic.h"

namespace {

TEST(ArpParams, GroupTable) {
  AudioParamGroup g;
  AudioArpeggiatorInitParams(&g);
  EXPECT_STREQ(g.getName(), "FZArpeggioParamGroup");
  EXPECT_TRUE(g.isInitialised());
  ASSERT_EQ(g.getNumParams(), 11);
  struct Row { const char* key; float value; int steps; };
  // The odd initial values are step fractions: 0.2857143 is 80/280, and with 281 tempo steps from
  // 40 BPM that means 120 BPM; 0.5555556 is 5/9, and with ten lengths from 5 % in steps of 10 %
  // that means 55 %.
  const Row rows[] = {{"ArpOn", 0, 2},        {"ArpAlgo", 0, 10},    {"ArpBpm", 0.2857143f, 281},
                      {"ArpBeat", 0, 5},      {"ArpOct", 0, 6},      {"ArpRelLength", 0.5555556f, 10},
                      {"ArpSwing", 0, 10},    {"ArpPattern", 0, 10}, {"ArpHumanize", 0, 6},
                      {"ArpRepeat", 0, 4},    {"ArpTranspose", 0, 3}};
  for (int i = 0; i < 11; ++i) {
    const AudioParam& p = g.param(i);
    EXPECT_STREQ(p.name, rows[i].key);
    EXPECT_STREQ(p.displayName, rows[i].key);
    EXPECT_EQ(p.value, rows[i].value) << rows[i].key;
    EXPECT_EQ(p.initValue, rows[i].value) << rows[i].key;
    EXPECT_EQ(p.defaultValue, 0.0f) << rows[i].key;
    EXPECT_EQ(p.previousValue, 0.0f) << rows[i].key;
    EXPECT_TRUE(p.discrete) << rows[i].key;
    EXPECT_EQ(p.steps, rows[i].steps) << rows[i].key;
    EXPECT_TRUE(p.changed) << rows[i].key;
    // Only the switch carries a data blob. Its 16 bytes are 128 bits, one for each MIDI key, and
    // the arpeggiator keeps the held keys there.
    EXPECT_EQ(p.getDataLen(), i == 0 ? 16 : 0) << rows[i].key;
  }
}

TEST(ArpParams, DisplayTexts) {
  struct Case { AudioParamDisplayFunction f; float v; const char* text; };
  // Most inputs are exact step fractions: 7/9 is step 7 of the ten algorithms, 0.8 is step 4 of
  // the six octave modes, and 0.75 is step 3 of the five beats.
  const Case cases[] = {
      {ArpOnOffDisplayFunction, 0.0f, "Arp\nOff"},       {ArpOnOffDisplayFunction, 1.0f, "Arp\nOn"},
      {ArpAlgoDisplayFunction, 0.0f, "Algo\nUp"},        {ArpAlgoDisplayFunction, 2.0f / 9, "Algo\nUpDo"},
      {ArpAlgoDisplayFunction, 7.0f / 9, "Algo\nRand"},  {ArpAlgoDisplayFunction, 1.0f, "Algo\nChrd"},
      {ArpOctDisplayFunction, 0.0f, "Oct\n0"},           {ArpOctDisplayFunction, 0.8f, "Oct\n-1"},
      {ArpOctDisplayFunction, 1.0f, "Oct\n+/-1"},        {ArpBeatDisplayFunction, 0.0f, "1/8"},
      {ArpBeatDisplayFunction, 0.75f, "1/8T"},           {ArpBeatDisplayFunction, 1.0f, "1/4"},
      {ArpBpmDisplayFunction, 0.0f, "40/m\n(Tap)"},      {ArpBpmDisplayFunction, 0.2857143f, "120/m\n(Tap)"},
      {ArpBpmDisplayFunction, 1.0f, "320/m\n(Tap)"},     {ArpRelLengthDisplayFunction, 0.0f, "Len\n5%"},
      {ArpRelLengthDisplayFunction, 0.5555556f, "Len\n55%"}, {ArpRelLengthDisplayFunction, 1.0f, "Len\n95%"},
      {ArpSwingDisplayFunction, 0.0f, "Swng\n50%"},      {ArpSwingDisplayFunction, 1.0f, "Swng\n95%"},
      {ArpPatternDisplayFunction, 0.0f, "Rthm\n0"},      {ArpPatternDisplayFunction, 1.0f, "Rthm\n9"},
      {ArpHumanizeDisplayFunction, 0.4f, "Hum\n2"},      {ArpHumanizeDisplayFunction, 1.0f, "Hum\n5"},
      {ArpRepeatDisplayFunction, 0.0f, "Rept\n1"},       {ArpRepeatDisplayFunction, 1.0f, "Rept\n4"},
      {ArpTransDisplayFunction, 0.0f, "Trans\nOff"},     {ArpTransDisplayFunction, 0.5f, "Trans\nChrm"},
      {ArpTransDisplayFunction, 1.0f, "Trans\nDiat"},
  };
  char text[kDisplayTextLen];
  for (const Case& c : cases) {
    c.f(c.v, text, sizeof text);
    EXPECT_EQ(std::string(text), c.text) << "value " << c.v;
  }
}

// A damaged program text may carry any float: the displays stay inside their tables.
TEST(ArpParams, DisplaysOfValuesOutsideTheRange) {
  const AudioParamDisplayFunction all[] = {
      ArpOnOffDisplayFunction,  ArpAlgoDisplayFunction,   ArpBpmDisplayFunction,    ArpBeatDisplayFunction,
      ArpOctDisplayFunction,    ArpRelLengthDisplayFunction, ArpSwingDisplayFunction, ArpPatternDisplayFunction,
      ArpHumanizeDisplayFunction, ArpRepeatDisplayFunction, ArpTransDisplayFunction};
  char low[kDisplayTextLen], high[kDisplayTextLen], text[kDisplayTextLen];
  for (AudioParamDisplayFunction f : all) {
    f(0.0f, low, sizeof low);
    f(1.0f, high, sizeof high);
    f(-5.0f, text, sizeof text);
    EXPECT_STREQ(text, low);
    // NaN needs its own check because each ordered comparison with it is false, so a simple clamp
    // may let it through, and converting it to int is undefined. It has to read as the lowest
    // value.
    f(NAN, text, sizeof text);
    EXPECT_STREQ(text, low);
    f(1e9f, text, sizeof text);
    EXPECT_STREQ(text, high);
  }
}

// The switch and the transposition read the same on the engine's side and the interface's: the
// switch is on above one half (a MIDI switch at 64 of 127, not at 2), the transposition is
// (int)(2v + 0.001). Stored 0 and 1 read as before.
TEST(ArpParams, OneReadingForSwitchAndTranspose) {
  struct Case { float v; bool on; int transpose; const char* onText; const char* transText; };
  // The two thresholds differ slightly. 63/127 gives 2v + 0.001 = 0.993 and so mode 0, while
  // 64/127 gives 1.009 and mode 1, with the switch on as well. At exactly 0.5 the mode is already
  // 1 but the switch is still off.
  const Case cases[] = {{0.0f, false, 0, "Arp\nOff", "Trans\nOff"},
                        {2.0f / 127.0f, false, 0, "Arp\nOff", "Trans\nOff"},
                        {0.3f, false, 0, "Arp\nOff", "Trans\nOff"},
                        {0.4995f, false, 1, "Arp\nOff", "Trans\nChrm"},  // 0.999 + 0.001 reaches 1
                        {0.5f, false, 1, "Arp\nOff", "Trans\nChrm"},
                        {63.0f / 127.0f, false, 0, "Arp\nOff", "Trans\nOff"},
                        {64.0f / 127.0f, true, 1, "Arp\nOn", "Trans\nChrm"},
                        {0.99f, true, 1, "Arp\nOn", "Trans\nChrm"},
                        {1.0f, true, 2, "Arp\nOn", "Trans\nDiat"},
                        {-0.5f, false, 0, "Arp\nOff", "Trans\nOff"},
                        {7.0f, true, 2, "Arp\nOn", "Trans\nDiat"},
                        {NAN, false, 0, "Arp\nOff", "Trans\nOff"}};
  char text[kDisplayTextLen];
  for (const Case& c : cases) {
    EXPECT_EQ(arpSwitchIsOn(c.v), c.on) << c.v;
    EXPECT_EQ(arpTransposeMode(c.v), c.transpose) << c.v;
    // The first argument is the switch and the second the transposition; both have to be on.
    EXPECT_EQ(arpIsTransposing(c.v, c.v), c.on && c.transpose != 0) << c.v;
    ArpOnOffDisplayFunction(c.v, text, sizeof text);
    EXPECT_STREQ(text, c.onText) << c.v;
    ArpTransDisplayFunction(c.v, text, sizeof text);
    EXPECT_STREQ(text, c.transText) << c.v;
  }
  EXPECT_FALSE(arpIsTransposing(1.0f, 0.0f));  // transposition off
  EXPECT_FALSE(arpIsTransposing(0.0f, 1.0f));  // the arpeggiator off
  EXPECT_TRUE(arpIsTransposing(1.0f, 0.5f));
}

TEST(Diatonic, Tables) {
  // Entry p is 7 * p modulo 12, the pitch class reached after p fifths from C: p = 3 gives 21 - 12
  // = 9, an A.
  const int cy5[12] = {0, 7, 2, 9, 4, 11, 6, 1, 8, 3, 10, 5};
  for (int p = 0; p < 12; ++p) EXPECT_EQ(Diatonic::cy5Map[p], cy5[p]);
  const int major[7] = {0, 2, 4, 5, 7, 9, 11};  // the scale from F
  for (int i = 0; i < 7; ++i) EXPECT_EQ(Diatonic::step2note[11][i], major[i]);
  // A note outside the scale maps to the step below it: D# (3) gives step 1, the same as D. C (0)
  // lies below the first scale note C#, so it gives -1, which callers must not use as an index.
  const int fromG[4] = {-1, 0, 1, 1};  // scale a = 1 (from G): C# D E F# G A B
  for (int p = 0; p < 4; ++p) EXPECT_EQ(Diatonic::note2step[1][p], fromG[p]);
  for (int a = 0; a < 12; ++a)
    for (int i = 1; i < 7; ++i) EXPECT_LT(Diatonic::step2note[a][i - 1], Diatonic::step2note[a][i]);
}

}  // namespace
