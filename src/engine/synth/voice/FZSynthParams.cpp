/*
 * Defines the voice's stored parameter list and the functions that turn a 0..1 value into the text
 * shown for it. A row's position in the table is the parameter's index, so the table and the enum
 * in the header have to agree entry by entry. The display functions keep no state and write only
 * to the caller's buffer, while fillParamGroup hands the whole table to a group. Starting value
 * and default are separate columns: Osc2Detune starts at 0.51 and VcfCutOff at 0.75, though their
 * defaults are 0.5 and 1.
 */
#include "engine/synth/voice/FZSynthParams.h"

#include <cstdio>

#include "engine/synth/blocks/LFO.h"
#include "engine/synth/blocks/VCF.h"
#include "engine/synth/blocks/VCO.h"

namespace {
// Values come from outside (bank files, program texts); keep the integer conversions defined.
float unit(float v) { return v > 0.0f ? (v < 1.0f ? v : 1.0f) : 0.0f; }
}  // namespace

// Cuts 0..1 into 49 equal bands, one for each half tone from -24 to +24. For example, 0.5 gives
// 24.5, which truncates to 24 and reads "0 ht", so the centre of the range lies in the middle of
// the zero band.
void PitchDisplayFunction(float v, char* out, size_t size) {
  // The value is limited before the conversion because casting a NaN or a float beyond the range
  // of int is undefined. A NaN becomes 0 in unit() and is shown as -24.
  int ht = static_cast<int>(unit(v) * 49.0f) - 24;
  // A value of 1 gives 49 - 24 = 25, one past the last band, and is folded into +24.
  if (ht > 24) ht = 24;
  std::snprintf(out, size, "%d ht", ht);
}

// Rounds to the nearest cent instead of truncating. For example, 0.51 gives 51.5, cut to 51, and
// reads "1 c"; 0.5 gives 50.5, cut to 50, and reads "0 c".
void DetuneDisplayFunction(float v, char* out, size_t size) {
  // The 0.5 has to be added before the offset of 50 is taken off: the sum is then never negative,
  // so the cast, which truncates towards zero, rounds the same way on both sides of the centre.
  std::snprintf(out, size, "%d c", static_cast<int>(unit(v) * 100.0f + 0.5f) - 50);
}

// Shows the same bipolar mapping that controlStep applies to the filter envelope amount: 0.5 reads
// 0.00, 0.75 reads 0.50 and 0 reads -1.00.
void VcfPlusMinusDisplayFunction(float v, char* out, size_t size) {
  // No integer conversion happens here, so the value is not limited first; an input outside 0..1
  // prints a number outside -1..1.
  std::snprintf(out, size, "%.2f", static_cast<double>(2.0f * v - 1.0f));
}

// Maps 0..1 to the whole numbers 1 to 12: position k / 11 shows k + 1, so 0 reads 1 and 1 reads
// 12. Values in between are cut down, so 0.5 gives 6.501 and reads 6. The longest text needs 23
// bytes with its terminator; a smaller buffer gets a shortened one.
void PitchBendDisplayFunction(float v, char* out, size_t size) {
  // The extra 0.001 keeps a position such as 5 / 11 on its own number when float rounding leaves
  // the product slightly under 5; a plain + 1 could then show 5 instead of 6.
  std::snprintf(out, size, "Pitch Bend Interval %d", static_cast<int>(unit(v) * 11.0f + 1.001f));
}

namespace fzsynth {

namespace {
// Short name that keeps the table's last column narrow; rows using it have no special unit or
// wording.
constexpr AudioParamDisplayFunction D = AudioParamDefaultDisplayFunction;
}  // namespace

// index order is the stored order; see the enum in FZSynthParams.h.
const ParamRow kParamTable[kNumParams] = {
    // key                 label                  value   default steps display
    {"Osc1Volume",         "Volume",              0.75f,  0.75f,  0,  D},
    {"Osc1Pitch",          "Pitch",               0.5f,   0.5f,   49, PitchDisplayFunction},
    {"Osc1Detune",         "Detune",              0.5f,   0.5f,   0,  DetuneDisplayFunction},
    {"Osc1Wave",           "Wave",                0.0f,   0.0f,   20, VCOWaveDisplayFunction},
    {"Osc1PW",             "PW",                  0.5f,   0.5f,   0,  D},
    {"Osc1FMdummy",        "FM",                  0.0f,   0.0f,   0,  D},
    {"Osc2Volume",         "Volume",              0.75f,  0.75f,  0,  D},
    {"Osc2Pitch",          "Pitch",               0.5f,   0.5f,   49, PitchDisplayFunction},
    {"Osc2Detune",         "Detune",              0.51f,  0.5f,   0,  DetuneDisplayFunction},
    {"Osc2Wave",           "Wave",                0.0f,   0.0f,   20, VCOWaveDisplayFunction},
    {"Osc2PWdummy",        "PW",                  0.5f,   0.5f,   0,  D},
    {"OscFM",              "FM",                  0.0f,   0.0f,   0,  D},
    {"OscMix",             "Osc Mix",             0.5f,   0.5f,   0,  D},
    {"OscRing",            "Ring",                0.0f,   0.0f,   0,  D},
    {"NoiseVol",           "Noise",               0.0f,   0.0f,   0,  D},
    {"VcfCutOff",          "Cutoff",              0.75f,  1.0f,   0,  D},
    {"VcfResonance",       "Resonance",           0.0f,   0.0f,   0,  D},
    {"VcfEnvelope",        "-> Cutoff",           0.5f,   0.5f,   0,  VcfPlusMinusDisplayFunction},
    {"VcfType",            "Type",                0.0f,   0.0f,   8,  VCFTypeDisplayFunction},
    {"VcfKeytrack",        "Keytrack",            0.0f,   0.0f,   0,  D},
    {"VcfVelocity",        "Velocity",            0.0f,   0.0f,   0,  D},
    {"Env2Attack",         "Attack",              0.01f,  0.01f,  0,  D},
    {"Env2Decay",          "Decay",               0.5f,   0.5f,   0,  D},
    {"Env2Sustain",        "Sustain",             0.2f,   0.2f,   0,  D},
    {"Env2Release",        "Release",             0.5f,   0.5f,   0,  D},
    {"Lfo1Frequence",      "Freq",                0.1f,   0.1f,   0,  D},
    {"Lfo1Wave",           "Wave",                0.0f,   0.0f,   5,  LFOWaveDisplayFunction},
    {"Lfo1Delay",          "Delay",               0.0f,   0.0f,   0,  D},
    {"Lfo1Sync",           "Sync",                0.0f,   0.0f,   2,  OnOffDisplayFunction},
    {"Lfo1Osc1Mod",        "Osc1",                0.0f,   0.0f,   0,  D},
    {"Lfo1Osc2Mod",        "Osc2",                0.0f,   0.0f,   0,  D},
    {"Lfo1PW1Mod",         "PW1",                 0.0f,   0.0f,   0,  D},
    {"Lfo1CutOffMod",      "CutOff",              0.0f,   0.0f,   0,  D},
    {"Lfo1AmpMod",         "Amp",                 0.0f,   0.0f,   0,  D},
    {"Lfo1PanMod",         "Pan",                 0.0f,   0.0f,   0,  D},
    {"Lfo2Frequence",      "Freq",                0.1f,   0.1f,   0,  D},
    {"Lfo2Wave",           "Wave",                0.0f,   0.0f,   5,  LFOWaveDisplayFunction},
    {"Lfo2Delay",          "Delay",               0.0f,   0.0f,   0,  D},
    {"Lfo2Keymod",         "Keymod",              0.0f,   0.0f,   2,  OnOffDisplayFunction},
    {"Lfo2Osc12Mod",       "Osc 1&2",             0.0f,   0.0f,   0,  D},
    {"Lfo2FMMod",          "FM",                  0.0f,   0.0f,   0,  D},
    {"Lfo2RingMod",        "Ring",                0.0f,   0.0f,   0,  D},
    {"Lfo2OscMixMod",      "Osc Mix",             0.0f,   0.0f,   0,  D},
    {"Lfo2NoiseMod",       "Noise",               0.0f,   0.0f,   0,  D},
    {"Lfo2CutOffMod",      "CutOff",              0.0f,   0.0f,   0,  D},
    {"Env3Attack",         "Attack",              0.01f,  0.01f,  0,  D},
    {"Env3Decay",          "Decay",               0.5f,   0.5f,   0,  D},
    {"Env3Sustain",        "Sustain",             0.2f,   0.2f,   0,  D},
    {"Env3Release",        "Release",             0.5f,   0.5f,   0,  D},
    {"Env3VeloAttack",     "Velo->A",             0.0f,   0.0f,   0,  D},
    {"Env3Osc1Mod",        "Osc1",                0.0f,   0.0f,   0,  D},
    {"Env3Osc2Mod",        "Osc2",                0.0f,   0.0f,   0,  D},
    {"Env3NoiseMod",       "Noise",               0.0f,   0.0f,   0,  D},
    {"Env3FMMod",          "FM",                  0.0f,   0.0f,   0,  D},
    {"Env3RingMod",        "Ring",                0.0f,   0.0f,   0,  D},
    {"Env1Attack",         "Attack",              0.01f,  0.01f,  0,  D},
    {"Env1Decay",          "Decay",               0.5f,   0.5f,   0,  D},
    {"Env1Sustain",        "Sustain",             0.2f,   0.2f,   0,  D},
    {"Env1Release",        "Release",             0.5f,   0.5f,   0,  D},
    {"Env1VeloAttack",     "Velo->A",             0.0f,   0.0f,   0,  D},
    {"Glide",              "Glide",               0.0f,   0.0f,   0,  D},
    {"Unisono",            "Unisono",             0.0f,   0.0f,   0,  D},
    {"UnisonoDetune",      "Unisono Detune",      0.7f,   0.7f,   0,  D},
    {"UnisonoDelay",       "Unisono Delay",       0.4f,   0.4f,   0,  D},
    {"UnisonoPan",         "Unisono Pan",         0.8f,   0.8f,   0,  D},
    {"Expression",         "Expression",          0.0f,   0.0f,   0,  D},
    {"Pitch",              "Pitch",               0.5f,   0.5f,   0,  D},
    {"WheelParam",         "Wheel Param",         0.015f, 0.015f, 0,  D},
    {"XParam",             "X Param",             0.001f, 0.001f, 0,  D},
    {"YParam",             "Y Param",             0.007f, 0.007f, 0,  D},
    {"PitchBendInterval",  "Pitch Bend Interval", 1.0f,   1.0f,   12, PitchBendDisplayFunction},
    {"SynthVolume",        "Volume",              0.75f,  0.75f,  0,  D},
    {"SynthPan",           "Pan",                 0.5f,   0.5f,   0,  D},
};

// The array bound makes the compiler reject a surplus row, but a forgotten last row would just be
// zero-filled, with null strings, and two swapped rows still compile. Check the table against the
// enum by hand after an edit.
void fillParamGroup(AudioParamGroup& group) { group.fill(kParamTable, kNumParams, kGroupName); }

}  // namespace fzsynth
