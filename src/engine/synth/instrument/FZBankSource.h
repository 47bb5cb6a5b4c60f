#pragma once
// The factory bank's source: readable text that names every program and only the parameters in
// which it differs from where it starts. The build turns the sources into the bank file
// "DefaultBank0" (tools/bankgen); a sound designer edits the text.
//
//   # a comment                      (from '#' to the end of the line)
//   bank 4 Classic                   starts bank 4 (0..6) and gives its title
//   defaults                         settings every program of this bank starts from
//     DelayMix 0
//   program Round Bass               the bank's next slot: starts from the instrument's initial
//     Osc1Wave saw                   program and the bank's defaults, then its own lines
//     VcfCutOff 0.3
//   program Round Bass Bright : Round Bass
//                                    starts from a program defined before (in any bank) as it
//                                    stands, without this bank's defaults
//   copy 0                           fills the bank's remaining slots from bank 0, names and all
//
// A setting is a parameter's bank-file key (of any group: the keys are unique across the three
// groups) and a value: a number in 0..1, or for a stepped parameter the text the instrument shows
// for a step ("saw", "LP2", "7 ht", "UpDo", "1/16", "120/m"), compared without case and matched
// against the whole text, its first line or its last line. Indentation is free.

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/AudioParam.h"

struct FZBankSource {
  std::string name;  // for messages: "resources/bank/bank0.txt"
  std::string text;
};

struct FZBankBuildResult {
  bool ok = false;
  std::string error;                // "<source>:<line>: <what>" for the first fault
  std::vector<std::string> titles;  // one per bank
};

// Fills every program of bank (numBanks × programsPerBank programs, each the shape of initial)
// from the sources. Every bank must be declared once and end up with exactly programsPerBank
// programs. The bank is written only when the sources are sound.
FZBankBuildResult FZBuildBankFromSources(AudioBank& bank, const AudioProgram& initial, int numBanks,
                                         int programsPerBank, const std::vector<FZBankSource>& sources);
