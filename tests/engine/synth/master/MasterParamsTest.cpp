// Group 1, the master chain's parameters, against the stored table; the sync display texts.

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "engine/synth/master/FZMasterParams.h"

namespace {

struct Row {
  int index;
  std::string key, label;
  float value, defaultValue;
  std::string kind;
  int steps;
  std::string display;
};

// The stored vocabulary of group 1, kept as a plain table beside the tests.
std::vector<Row> readGroup1() {
  std::ifstream in(std::string(FENZ_FIXTURE_DIR) + "/synth/group1.tsv");
  std::vector<Row> rows;
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::stringstream ss(line);
    std::string f[8];
    for (auto& s : f) std::getline(ss, s, '\t');
    rows.push_back({std::stoi(f[0]), f[1], f[2], std::stof(f[3]), std::stof(f[4]), f[5], std::stoi(f[6]), f[7]});
  }
  return rows;
}

// Runs a display function on a local buffer and returns a copy as std::string, so the comparisons
// with literals compare characters and not pointers.
std::string show(AudioParamDisplayFunction f, float v) {
  char text[kDisplayTextLen];
  f(v, text, sizeof text);
  return text;
}

TEST(Group1Table, EveryParameterAsStored) {
  const std::map<std::string, AudioParamDisplayFunction> displays = {
      {"AudioParamDefaultDisplayFunction", AudioParamDefaultDisplayFunction},
      {"OnOffDisplayFunction", OnOffDisplayFunction},
      {"DelaySyncDisplayFunction", DelaySyncDisplayFunction},
  };
  const std::vector<Row> rows = readGroup1();
  ASSERT_EQ(rows.size(), 16u);
  AudioParamGroup group;
  fzmaster::fillParamGroup(group);
  ASSERT_EQ(group.getNumParams(), 16);
  EXPECT_STREQ(group.getName(), "FZMasterParamGroup");
  EXPECT_TRUE(group.isInitialised());
  for (const Row& r : rows) {
    SCOPED_TRACE(r.key);
    // r refers into rows, so the pointer difference is the row's position. Stopping here on a
    // mismatch keeps r.index within 0 to 15 for the lookup below.
    ASSERT_EQ(r.index, &r - rows.data());
    const AudioParam& p = group.param(r.index);
    EXPECT_EQ(p.name, r.key);
    EXPECT_EQ(p.displayName, r.label);
    EXPECT_EQ(p.value, r.value);
    EXPECT_EQ(p.initValue, r.value);
    EXPECT_EQ(p.defaultValue, r.defaultValue);
    EXPECT_EQ(p.discrete, r.kind == "discrete");
    EXPECT_EQ(p.steps, r.steps);
    // The stored name must be a known one before it is looked up, since at() throws on a missing
    // key.
    ASSERT_TRUE(displays.count(r.display)) << r.display;
    EXPECT_EQ(p.displayFunction, displays.at(r.display));
    EXPECT_TRUE(p.changed);
    EXPECT_EQ(p.previousValue, 0.0f);
    EXPECT_FALSE(p.hasData());
    // Two rows sharing a key would get the same index back, so at least one of them would fail
    // here.
    EXPECT_EQ(group.indexOf(r.key.c_str()), r.index);  // keys are unique
  }
}

// The table test goes by stored numbers and never uses the named constants, so a constant pointing
// at the wrong row would show up only here.
TEST(Group1Table, IndexNamesMatchKeys) {
  // The stages read by these names; they must be the table's order.
  struct Case { int index; const char* key; };
  const Case cases[] = {{fzmaster::kDelayLeft, "DelayLeft"},       {fzmaster::kDelayMix, "DelayMix"},
                        {fzmaster::kDelaySync, "DelaySync"},       {fzmaster::kDelayDecouple, "DelayDecouple"},
                        {fzmaster::kChorusSpeed, "ChorusSpeed"},   {fzmaster::kChorusDepth, "ChorusDepth"},
                        {fzmaster::kDistortionDrive, "DistortionDrive"},
                        {fzmaster::kDistortionDryWet, "DistortionDryWet"}};
  for (const Case& c : cases) EXPECT_STREQ(fzmaster::kParamTable[c.index].name, c.key);
}

TEST(DelaySync, DisplayNamesEachStep) {
  const char* texts[] = {"0.125", "0.166", "0.25", "0.333", "0.5",   "0.666", "0.75",
                         "1",     "1.25",  "1.333", "1.5",  "1.666", "1.75",  "2"};
  for (int k = 0; k < 14; ++k) {
    // The value a 14-step control writes for step k.
    const float v = static_cast<float>(k) / 13.0f;
    // Most k / 13 values are not exact in float, so the way back to k must tolerate a small error.
    // Step 7 is about 0.53846 and has to give "1" and index 7, not the step below.
    EXPECT_EQ(show(DelaySyncDisplayFunction, v), texts[k]) << k;
    EXPECT_EQ(fzmaster::syncIndex(v), k);
  }
}

TEST(DelaySync, FactorsAreTheNumbersTheTextsShow) {
  for (int k = 0; k < fzmaster::kSyncSteps; ++k) {
    // The texts cut the thirds and sixths after three decimals.
    const float shown = std::stof(fzmaster::kSyncTexts[k]);
    EXPECT_NEAR(fzmaster::kSyncFactors[k], shown, 0.001f) << k;
    // The texts are cut, not rounded, so a factor may exceed its text but never fall below it: 2/3
    // against 0.666 is 0.00067 over and passes, while a text of 0.667 would fail.
    EXPECT_GE(fzmaster::kSyncFactors[k], shown) << k;
  }
}

TEST(DelaySync, ValuesOutsideTheRangeNameTheEndSteps) {
  // A damaged program text must not index outside the factor table.
  EXPECT_EQ(fzmaster::syncIndex(-3.0f), 0);
  // NaN compares false with every number and its conversion to int is undefined, so it needs a
  // defined result of its own: step 0, while positive infinity goes to the last step.
  EXPECT_EQ(fzmaster::syncIndex(std::nanf("")), 0);
  EXPECT_EQ(fzmaster::syncIndex(1.0f), 13);
  EXPECT_EQ(fzmaster::syncIndex(40.0f), 13);
  EXPECT_EQ(fzmaster::syncIndex(INFINITY), 13);
  // The display has to clamp as the index does, so that the text names the step actually used.
  EXPECT_EQ(show(DelaySyncDisplayFunction, 7.0f), "2");
  EXPECT_EQ(show(DelaySyncDisplayFunction, -1.0f), "0.125");
}

}  // namespace
