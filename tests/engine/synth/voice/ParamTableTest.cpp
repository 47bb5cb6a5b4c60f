/*
 * Checks the parameter table of group 0 against a tab-separated fixture, and the texts its display
 * functions produce. The fixture names display functions as strings, which a map turns into
 * function pointers that can be compared with those in the filled group. Further tests tie the
 * index enum to the table order, follow the stored references to their targets, and take discrete
 * values through a round trip. Each test that needs a group fills a fresh one, so no values carry
 * over between tests.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "engine/synth/blocks/LFO.h"
#include "engine/synth/blocks/VCF.h"
#include "engine/synth/blocks/VCO.h"
#include "engine/synth/voice/FZSynthParams.h"

namespace {

// One fixture line, with the fields in column order. The index column must equal the row's
// position among the data lines.
struct Row {
  int index;
  std::string key, label;
  float value, defaultValue;
  int steps;
  std::string display;
};

// The stored vocabulary of group 0, kept as a plain table beside the tests.
std::vector<Row> readGroup0() {
  // A file that cannot be opened yields no rows, which the row count at the start of
  // EveryParameterAsStored turns into a failure.
  std::ifstream in(std::string(FENZ_FIXTURE_DIR) + "/synth/group0.tsv");
  std::vector<Row> rows;
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::stringstream ss(line);
    std::string f[7];
    // Splitting at tabs keeps labels with spaces whole. Columns missing from a short line stay
    // empty strings.
    for (auto& s : f) std::getline(ss, s, '\t');
    // stoi and stof throw on an empty or non-numeric field, so a broken number column cannot pass
    // as 0.
    rows.push_back({std::stoi(f[0]), f[1], f[2], std::stof(f[3]), std::stof(f[4]), std::stoi(f[5]), f[6]});
  }
  return rows;
}

const std::map<std::string, AudioParamDisplayFunction>& displayFunctions() {
  static const std::map<std::string, AudioParamDisplayFunction> m = {
      {"AudioParamDefaultDisplayFunction", AudioParamDefaultDisplayFunction},
      {"OnOffDisplayFunction", OnOffDisplayFunction},
      {"PitchDisplayFunction", PitchDisplayFunction},
      {"DetuneDisplayFunction", DetuneDisplayFunction},
      {"VcfPlusMinusDisplayFunction", VcfPlusMinusDisplayFunction},
      {"PitchBendDisplayFunction", PitchBendDisplayFunction},
      {"VCOWaveDisplayFunction", VCOWaveDisplayFunction},
      {"VCFTypeDisplayFunction", VCFTypeDisplayFunction},
      {"LFOWaveDisplayFunction", LFOWaveDisplayFunction},
  };
  return m;
}

// The buffer starts uninitialised, so f has to end its text with a zero within the size it is
// given.
std::string show(AudioParamDisplayFunction f, float v) {
  char text[kDisplayTextLen];
  f(v, text, sizeof text);
  return text;
}

}  // namespace

TEST(Group0Table, EveryParameterAsStored) {
  const std::vector<Row> rows = readGroup0();
  ASSERT_EQ(rows.size(), 73u);
  AudioParamGroup group;
  fzsynth::fillParamGroup(group);
  ASSERT_EQ(group.getNumParams(), 73);
  EXPECT_STREQ(group.getName(), "FZSynthParamGroup");
  EXPECT_TRUE(group.isInitialised());
  for (const Row& r : rows) {
    SCOPED_TRACE(r.key);
    // r is a reference into rows, so the pointer difference is its position. A mismatch ends the
    // test before the index is used to reach a parameter.
    ASSERT_EQ(r.index, &r - rows.data());
    const AudioParam& p = group.param(r.index);
    EXPECT_EQ(p.name, r.key);
    EXPECT_EQ(p.displayName, r.label);
    // Compared without tolerance, so the fixture must spell each value with enough digits to parse
    // to the very same float.
    EXPECT_EQ(p.value, r.value);
    // A filled group starts with value and initValue equal; defaultValue has its own column and
    // may differ.
    EXPECT_EQ(p.initValue, r.value);
    EXPECT_EQ(p.defaultValue, r.defaultValue);
    EXPECT_EQ(p.steps, r.steps);
    // Zero steps marks a continuous parameter.
    EXPECT_EQ(p.discrete, r.steps > 0);
    // Stops here on an unknown name, since at() below would throw.
    ASSERT_TRUE(displayFunctions().count(r.display)) << r.display;
    EXPECT_EQ(p.displayFunction, displayFunctions().at(r.display));
    EXPECT_TRUE(p.changed);
    EXPECT_EQ(p.previousValue, 0.0f);
    EXPECT_FALSE(p.hasData());
    EXPECT_EQ(group.indexOf(r.key.c_str()), r.index);  // keys are unique
  }
}

TEST(Group0Table, IndexNamesMatchKeys) {
  // The enum the voice reads by is the table's order.
  struct Case { int index; const char* key; };
  const Case cases[] = {{fzsynth::kOsc1Pitch, "Osc1Pitch"}, {fzsynth::kOscFM, "OscFM"},
                        {fzsynth::kVcfCutOff, "VcfCutOff"}, {fzsynth::kLfo1Sync, "Lfo1Sync"},
                        {fzsynth::kLfo2CutOffMod, "Lfo2CutOffMod"}, {fzsynth::kEnv3RingMod, "Env3RingMod"},
                        {fzsynth::kEnv1VeloAttack, "Env1VeloAttack"}, {fzsynth::kGlide, "Glide"},
                        {fzsynth::kExpression, "Expression"}, {fzsynth::kPitch, "Pitch"},
                        {fzsynth::kPitchBendInterval, "PitchBendInterval"}, {fzsynth::kSynthPan, "SynthPan"}};
  // A row inserted into the table without its enum entry shifts all later names, so the samples
  // are spread over the table.
  for (const Case& c : cases) EXPECT_STREQ(fzsynth::kParamTable[c.index].name, c.key);
}

TEST(Group0Table, ReferencesNameTheirDefaultTargets) {
  // Wheel, X and Y hold group x 0.5 + parameter / 1000.
  AudioParamGroup group;
  fzsynth::fillParamGroup(group);
  // The group term is 0 for group 0, which leaves parameter / 1000. Adding 0.5 rounds to the
  // nearest index, so a product just below 12 still gives 12 and not 11.
  auto target = [&](int i) { return static_cast<int>(group.param(i).value * 1000.0f + 0.5f); };
  EXPECT_EQ(target(fzsynth::kWheelParam), fzsynth::kVcfCutOff);
  EXPECT_EQ(target(fzsynth::kXParam), fzsynth::kOsc1Pitch);
  EXPECT_EQ(target(fzsynth::kYParam), fzsynth::kOsc2Pitch);
}

TEST(Group0Display, VoiceDisplayFunctions) {
  // The ranges are 48v - 24 semitones, 100v - 50 cents, 2v - 1, and 1 + 11v for the bend interval,
  // so 6/11 shows 7. Fractions such as 47/48 are not exact in float, so a function that truncated
  // could show the neighbouring step.
  struct Case { AudioParamDisplayFunction f; float v; const char* text; };
  const Case cases[] = {
      {PitchDisplayFunction, 0.5f, "0 ht"},      {PitchDisplayFunction, 0.0f, "-24 ht"},
      {PitchDisplayFunction, 1.0f, "24 ht"},     {PitchDisplayFunction, 25.0f / 48.0f, "1 ht"},
      {PitchDisplayFunction, 47.0f / 48.0f, "23 ht"},
      {DetuneDisplayFunction, 0.51f, "1 c"},     {DetuneDisplayFunction, 0.5f, "0 c"},
      {DetuneDisplayFunction, 0.0f, "-50 c"},    {DetuneDisplayFunction, 1.0f, "50 c"},
      {VcfPlusMinusDisplayFunction, 0.25f, "-0.50"}, {VcfPlusMinusDisplayFunction, 1.0f, "1.00"},
      {VcfPlusMinusDisplayFunction, 0.5f, "0.00"},
      {PitchBendDisplayFunction, 1.0f, "Pitch Bend Interval 12"},
      {PitchBendDisplayFunction, 0.0f, "Pitch Bend Interval 1"},
      {PitchBendDisplayFunction, 1.0f / 11.0f, "Pitch Bend Interval 2"},
      {PitchBendDisplayFunction, 6.0f / 11.0f, "Pitch Bend Interval 7"},
  };
  for (const Case& c : cases) EXPECT_EQ(show(c.f, c.v), c.text) << c.v;
}

TEST(Group0Display, OutOfRangeValuesFromDamagedProgramsStayInTheirRange) {
  // A damaged program text may carry any float; the texts stay those of the ends of the range.
  EXPECT_EQ(show(PitchDisplayFunction, -3.0f), "-24 ht");
  // 1e30 does not fit an int, so the limit has to come before any conversion.
  EXPECT_EQ(show(PitchDisplayFunction, 1e30f), "24 ht");
  // NaN has no nearer end; it is shown as the lower one.
  EXPECT_EQ(show(PitchDisplayFunction, NAN), "-24 ht");
  EXPECT_EQ(show(DetuneDisplayFunction, 7.0f), "50 c");
  EXPECT_EQ(show(PitchBendDisplayFunction, -1e30f), "Pitch Bend Interval 1");
}

TEST(Group0Table, DiscreteStepsLandOnTheirValues) {
  // Every step k / (steps - 1) of every discrete parameter reads back as step k.
  AudioParamGroup group;
  fzsynth::fillParamGroup(group);
  for (int i = 0; i < group.getNumParams(); ++i) {
    AudioParam& p = group.param(i);
    if (!p.discrete) continue;
    for (int k = 0; k < p.steps; ++k) {
      // Dividing by steps - 1 puts the last step exactly on 1 and needs at least two steps. With
      // 49 steps, step 25 is stored as 25/48, and reading it back must give 25 even if the product
      // lands slightly below.
      p.set(static_cast<float>(k) / static_cast<float>(p.steps - 1));
      EXPECT_EQ(p.getStepFromValue(), k) << p.name;
    }
  }
}
