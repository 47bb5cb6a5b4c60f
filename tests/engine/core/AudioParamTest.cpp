/*
 * Checks the parameter core: how values turn into steps and display text, and how programs and
 * banks copy their contents. The program tests share one table with a plain, a stepped and a
 * data-carrying parameter, so a copy can be tried on all three kinds.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "engine/core/AudioParam.h"

namespace {

TEST(AudioParam, StepFromValue) {
  struct Case { int steps; float value; int step; };
  // The step is value x (steps - 1), cut down after a small tolerance: 0.49 x 6 = 2.94 gives 2, so
  // it does not round to nearest, while 5 / 19 - 0.00004 gives 4.99924 and still counts as 5.
  const Case cases[] = {{20, 1.0f / 19.0f, 1}, {20, 19.0f / 19.0f, 19}, {20, 5.0f / 19.0f - 0.00004f, 5},
                        {2, 0.0f, 0}, {2, 1.0f, 1}, {7, 0.49f, 2}};
  for (const Case& c : cases) {
    AudioParam p;
    p.discrete = true;
    p.steps = c.steps;
    p.value = c.value;
    EXPECT_EQ(p.getStepFromValue(), c.step) << c.steps << " " << c.value;
  }
}

TEST(AudioParam, DisplayFunctions) {
  char text[kDisplayTextLen];
  OnOffDisplayFunction(0.5f, text, sizeof text);
  EXPECT_STREQ(text, "off");
  OnOffDisplayFunction(0.51f, text, sizeof text);
  EXPECT_STREQ(text, "on");
  AudioParamDefaultDisplayFunction(1.0f, text, sizeof text);
  EXPECT_STREQ(text, "1.00");
  AudioParamDefaultDisplayFunction(0.5f, text, sizeof text);
  EXPECT_STREQ(text, "0.50");
  // A short buffer gets what fits, terminated, and nothing past its end.
  char small[4] = {'x', 'x', 'x', 'x'};
  char guard = 'g';
  // Size 3 leaves room for two characters and the terminator, so "0.50" becomes "0." and the
  // fourth byte keeps its x.
  AudioParamDefaultDisplayFunction(0.5f, small, 3);
  EXPECT_STREQ(small, "0.");
  EXPECT_EQ(small[3], 'x');
  EXPECT_EQ(guard, 'g');
}

const AudioParamSpec kTable[] = {
    {"Cutoff", "Cut", 0.7f, 0, nullptr},
    {"Mode", "Mode", 0.5f, 3, OnOffDisplayFunction},
    {"Keys", "Keys", 0.0f, 0, nullptr, 16},
};

void makeProgram(AudioProgram& p) {
  p.allocateGroups(1);
  p.group(0).fill(kTable, 3, "TestGroup");
}

TEST(AudioProgram, InitByCopyIsADeepCopy) {
  AudioProgram a;
  makeProgram(a);
  a.group(0).param(0).set(0.2f);
  a.group(0).param(2).getData()[3] = 9;
  a.setName("Bass");
  AudioProgram b;
  b.initByCopy(a);
  EXPECT_STREQ(b.getName(), "Bass");
  EXPECT_FLOAT_EQ(b.group(0).param(0).value, 0.2f);
  // The copy takes the source's current value as its initValue, while defaultValue still comes
  // from the table.
  EXPECT_FLOAT_EQ(b.group(0).param(0).initValue, 0.2f);
  EXPECT_FLOAT_EQ(b.group(0).param(0).defaultValue, 0.7f);
  EXPECT_FLOAT_EQ(b.group(0).param(0).previousValue, 0.0f);
  EXPECT_TRUE(b.group(0).param(1).discrete);
  EXPECT_EQ(b.group(0).param(1).steps, 3);
  // Must hold first: with a shared block the next check would pass without anything being copied.
  ASSERT_NE(b.group(0).param(2).getData(), a.group(0).param(2).getData());
  EXPECT_EQ(b.group(0).param(2).getData()[3], 9);
  EXPECT_STREQ(b.group(0).getName(), "TestGroup");
  EXPECT_TRUE(b.sameShape(a));
}

TEST(AudioProgram, CopyDefaultZeroesBlobsAndMarksChanged) {
  AudioProgram a;
  makeProgram(a);
  std::memset(a.group(0).param(2).getData(), 0xFF, 16);
  a.group(0).param(0).set(0.1f);
  // Clears the flags so that the one checked at the end can only come from copyDefault.
  a.clearChangedFlags();
  a.copyDefault();
  EXPECT_STREQ(a.getName(), "default");
  EXPECT_FLOAT_EQ(a.group(0).param(0).value, 0.7f);
  EXPECT_FLOAT_EQ(a.group(0).param(0).previousValue, 0.1f);
  for (int i = 0; i < 16; ++i) EXPECT_EQ(a.group(0).param(2).getData()[i], 0);
  EXPECT_TRUE(a.group(0).param(2).changed);
}

TEST(AudioProgram, CopyValuesLeavesTargetBlobWhenSourceHasNone) {
  static const AudioParamSpec noBlob[] = {
      {"Cutoff", "Cut", 0.7f, 0, nullptr}, {"Mode", "Mode", 0.5f, 3, nullptr}, {"Keys", "Keys", 0.3f, 0, nullptr}};
  AudioProgram src;
  src.allocateGroups(1);
  src.group(0).fill(noBlob, 3, "TestGroup");
  AudioProgram dst;
  makeProgram(dst);
  dst.group(0).param(2).getData()[0] = 42;
  src.setName("Lead");
  dst.copyValues(src);
  // The keys match but the source's Keys has no data, so its value 0.3 is copied and the target's
  // bytes stay.
  EXPECT_EQ(dst.group(0).param(2).getData()[0], 42);
  EXPECT_FLOAT_EQ(dst.group(0).param(2).value, 0.3f);
  EXPECT_STREQ(dst.getName(), "Lead");
}

TEST(AudioProgram, NamesAreCutTo123Characters) {
  AudioProgram a;
  std::string longName(200, 'x');
  a.setName(longName.c_str());
  EXPECT_EQ(std::strlen(a.getName()), 123u);
}

TEST(AudioBank, ProgramsStartAsDefaultCopiesOfTheShape) {
  AudioProgram proto;
  makeProgram(proto);
  // A name other than "default", so the check below shows that the bank does not take it over.
  proto.setName("Edit");
  AudioBank bank(5, proto);
  EXPECT_EQ(bank.getNumPrograms(), 5);
  EXPECT_STREQ(bank.program(4).getName(), "default");
  EXPECT_TRUE(bank.program(4).sameShape(proto));
  EXPECT_EQ(bank.migrate, nullptr);
}

}  // namespace
