/*
 * Pins down which parameters a control can drive: a hand-written table of number, group and name
 * is held against the program's two index arrays and against the names in the engine's own
 * parameter tables. The reverse lookup is then tested with the same table, a row's position being
 * the expected answer. A change to the list's order or length therefore has to be made in this
 * table too.
 */
#include <gtest/gtest.h>

#include <string>

#include "app/screens/settings/SettingsSubviewController.h"
#include "engine/synth/master/FZMasterParams.h"
#include "engine/synth/voice/FZSynthParams.h"

namespace {

struct Choice {
  int param, group;
  const char* name;
};

// What a performance knob, the wheel or a pad axis can drive, in the picker's order.
constexpr Choice kChoices[] = {
    {71, 0, "SynthVolume"},   {72, 0, "SynthPan"},        {7, 1, "DelayMix"},
    {2, 1, "DelayLeft"},      {3, 1, "DelayRight"},       {12, 1, "ChorusSpeed"},
    {13, 1, "ChorusDepth"},   {14, 1, "DistortionDrive"}, {15, 1, "DistortionDryWet"},
    {1, 0, "Osc1Pitch"},      {4, 0, "Osc1PW"},           {7, 0, "Osc2Pitch"},
    {11, 0, "OscFM"},         {13, 0, "OscRing"},         {12, 0, "OscMix"},
    {14, 0, "NoiseVol"},      {15, 0, "VcfCutOff"},       {16, 0, "VcfResonance"},
    {21, 0, "Env2Attack"},    {24, 0, "Env2Release"},     {25, 0, "Lfo1Frequence"},
    {29, 0, "Lfo1Osc1Mod"},   {30, 0, "Lfo1Osc2Mod"},     {31, 0, "Lfo1PW1Mod"},
    {32, 0, "Lfo1CutOffMod"}, {33, 0, "Lfo1AmpMod"},      {34, 0, "Lfo1PanMod"},
    {35, 0, "Lfo2Frequence"}, {39, 0, "Lfo2Osc12Mod"},    {40, 0, "Lfo2FMMod"},
    {41, 0, "Lfo2RingMod"},   {42, 0, "Lfo2OscMixMod"},   {43, 0, "Lfo2NoiseMod"},
    {44, 0, "Lfo2CutOffMod"}, {45, 0, "Env3Attack"},      {48, 0, "Env3Release"},
    {50, 0, "Env3Osc1Mod"},   {51, 0, "Env3Osc2Mod"},     {52, 0, "Env3NoiseMod"},
    {53, 0, "Env3FMMod"},     {55, 0, "Env1Attack"},      {58, 0, "Env1Release"},
};
// Both tests index the arrays and this table with one k, so a row added on one side alone stops
// the build.
static_assert(std::size(kChoices) == kPerfParamCount);

// Any group other than 0 reads the master table, and param is used as an index without a check.
const char* engineName(int param, int group) {
  return group == 0 ? fzsynth::kParamTable[param].name : fzmaster::kParamTable[param].name;
}

TEST(SettingsSubviewController, TheChoiceTableNamesTheParametersInThePickersOrder) {
  for (int k = 0; k < kPerfParamCount; ++k) {
    SCOPED_TRACE(k);
    EXPECT_EQ(FZperfParamIdx[k], kChoices[k].param);
    EXPECT_EQ(FZperfGroupIdx[k], kChoices[k].group);
    // The pair names the parameter the picker shows by name.
    EXPECT_STREQ(engineName(FZperfParamIdx[k], FZperfGroupIdx[k]), kChoices[k].name);
  }
}

TEST(SettingsSubviewController, FindParamIdxFindsEachItemAndFallsBackToTheFirst) {
  for (int k = 0; k < kPerfParamCount; ++k)
    EXPECT_EQ(SettingsSubviewController::findParamIdx(kChoices[k].param, kChoices[k].group), k) << k;
  // The group tells apart parameters of the same number.
  EXPECT_EQ(SettingsSubviewController::findParamIdx(7, 1), 2);
  // The pair 7/1 stands in the third row and 7/0 in the twelfth, hence 2 and 11.
  EXPECT_EQ(SettingsSubviewController::findParamIdx(7, 0), 11);
  // A pair the list does not hold: the first item.
  struct Missing {
    int param, group;
  } missing[] = {{60, 0}, {0, 1}, {15, 2}, {-1, 0}, {71, 1}, {1000, 0}};
  // The pair 71/0 also gives 0, so the result alone does not tell a missing pair from the first
  // item.
  for (const Missing& m : missing) EXPECT_EQ(SettingsSubviewController::findParamIdx(m.param, m.group), 0);
}

}  // namespace
