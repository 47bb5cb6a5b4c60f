// Filter block variables for each type.

#include <gtest/gtest.h>

#include <cmath>

#include "engine/synth/BlockTestKit.h"
#include "engine/synth/blocks/VCF.h"

namespace {

using fenz::test::kSampleRate;
using fenz::test::setQuietly;

// The operator reads its parameters through the bound slots, so a test can change params after
// binding and the next init or update sees it. The flags start cleared, which leaves a test to
// raise exactly the ones it wants update to react to.
struct FilterRig {
  FilterRig() {
    for (int i = 0; i < 3; ++i) vcf.bindParam(i, &params[i]);
    setQuietly(params[VCF::kParamCutoff], 0.75f);
    setQuietly(params[VCF::kParamResonance], 0.0f);
    setQuietly(params[VCF::kParamType], 0.0f);
  }
  AudioParam params[3];
  VCF vcf;
};

TEST(VCF, ShapeOfTheOperator) {
  VCF vcf;
  // FilterRig binds exactly this many slots; a fourth parameter would need a larger params array
  // and a longer bind loop there.
  EXPECT_EQ(vcf.numParams, 3);
  EXPECT_EQ(vcf.numVars, 2);
  EXPECT_EQ(vcf.numState, 16);
  EXPECT_EQ(vcf.numRefs, 0);
}

TEST(VCF, VariablesForEachType) {
  struct Case {
    float typeValue;
    int type;
    float feedbackScale;
  };
  // The expected types fit value × 8, cut to a whole number and limited to 7: 0.874 gives 6.992
  // and so 6, 0.875 gives 7, and 1.0 would give 8 but stays at 7.
  const Case cases[] = {
      {0.0f, 0, 4.15f},        {1.0f / 7.0f, 1, 4.15f}, {2.0f / 7.0f, 2, 4.15f}, {3.0f / 7.0f, 3, 4.15f},
      {4.0f / 7.0f, 4, 4.15f}, {5.0f / 7.0f, 5, 4.15f}, {6.0f / 7.0f, 6, 4.0f},  {1.0f, 7, 4.15f},
      {0.125f, 1, 4.15f},      {0.8f, 6, 4.0f},         {0.874f, 6, 4.0f},       {0.875f, 7, 4.15f},
  };
  for (const Case& c : cases) {
    for (float resonance : {0.0f, 0.3f, 1.0f}) {
      FilterRig rig;
      setQuietly(rig.params[VCF::kParamType], c.typeValue);
      setQuietly(rig.params[VCF::kParamResonance], resonance);
      rig.vcf.init(kSampleRate, 440.0f, 1.0f);
      EXPECT_EQ(rig.vcf.vars[VCF::kVarType], static_cast<float>(c.type)) << c.typeValue;
      // Type 6 scales the resonance by 4.0 and the others by 4.15, so resonance 0.3 gives 1.2
      // there and 1.245 elsewhere.
      EXPECT_FLOAT_EQ(rig.vcf.vars[VCF::kVarFeedback], resonance * c.feedbackScale) << c.typeValue << " " << resonance;
    }
  }
}

TEST(VCF, NoteStartClearsTheFilterMemories) {
  FilterRig rig;
  for (float& s : rig.vcf.state) s = 3.0f;
  rig.vcf.init(kSampleRate, 440.0f, 1.0f);
  for (float s : rig.vcf.state) EXPECT_EQ(s, 0.0f);
}

TEST(VCF, UpdateRecomputesOnlyForResonanceOrType) {
  FilterRig rig;
  rig.vcf.init(kSampleRate, 440.0f, 1.0f);
  rig.vcf.state[0] = 0.25f;

  // The new type is stored without its flag, so the first update must keep type 0 although the
  // slot already holds 1.0.
  setQuietly(rig.params[VCF::kParamType], 1.0f);
  rig.params[VCF::kParamCutoff].set(0.1f);  // the voice reads the cutoff itself
  rig.vcf.update(880.0f, 0.5f);
  EXPECT_EQ(rig.vcf.vars[VCF::kVarType], 0.0f);
  EXPECT_EQ(rig.vcf.freq, 880.0f);
  EXPECT_EQ(rig.vcf.velocity, 0.5f);

  // The value is unchanged since the quiet write; raising the flag alone makes update read it.
  rig.params[VCF::kParamType].changed = true;
  rig.vcf.update(0.0f, 0.0f);
  EXPECT_EQ(rig.vcf.vars[VCF::kVarType], 7.0f);
  EXPECT_EQ(rig.vcf.freq, 880.0f);  // (0, 0) keeps the note

  // With the type flag down, the recompute below can come from the resonance flag alone.
  rig.params[VCF::kParamType].changed = false;
  rig.params[VCF::kParamResonance].set(0.5f);
  rig.vcf.update(0.0f, 0.0f);
  EXPECT_FLOAT_EQ(rig.vcf.vars[VCF::kVarFeedback], 0.5f * 4.15f);
  EXPECT_EQ(rig.vcf.state[0], 0.25f);  // memories survive a parameter change
}

TEST(VCF, OutOfRangeValuesAreBroughtIntoRange) {
  struct Case {
    float type, resonance;
    float expectedType, expectedFeedback;
  };
  // Both values are limited to 0..1 and NaN counts as 0, so resonance 3.0 gives 1.0 × 4.15.
  const Case cases[] = {{-1.0f, 3.0f, 0.0f, 4.15f},
                        {5.0f, -2.0f, 7.0f, 0.0f},
                        {std::nanf(""), std::nanf(""), 0.0f, 0.0f},
                        {1e30f, 1e30f, 7.0f, 4.15f}};
  for (const Case& c : cases) {
    FilterRig rig;
    setQuietly(rig.params[VCF::kParamType], c.type);
    setQuietly(rig.params[VCF::kParamResonance], c.resonance);
    rig.vcf.init(kSampleRate, 440.0f, 1.0f);
    EXPECT_EQ(rig.vcf.vars[VCF::kVarType], c.expectedType);
    EXPECT_FLOAT_EQ(rig.vcf.vars[VCF::kVarFeedback], c.expectedFeedback);
  }
}

TEST(VCF, TypeNames) {
  struct Case {
    float value;
    const char* text;
  };
  // Values outside 0..1 take the name at the nearer end.
  const Case cases[] = {{0.0f, "LP4"}, {2.0f / 7.0f, "HP4"}, {5.0f / 7.0f, "BP2"}, {6.0f / 7.0f, "LPv1"},
                        {1.0f, "OFF"}, {-1.0f, "LP4"},       {2.0f, "OFF"}};
  char text[kDisplayTextLen];
  for (const Case& c : cases) {
    VCF::getTypeDisplayFunction()(c.value, text, sizeof text);
    EXPECT_STREQ(text, c.text) << c.value;
  }
}

}  // namespace
