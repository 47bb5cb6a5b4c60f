/*
 * Hands the settings store one table of fallback values, keyed by the exact setting names.
 */
#include "app/MainDefaults.h"

#include <string>
#include <vector>

#include "platform/settings/Settings.h"

namespace fenz {

// Performance Parameter n and Performance Group n form one address, so change them together: knob
// 4 is parameter 7 of group 1, and with group 0 the same 7 would select another parameter. Numbers
// and switches are registered as text, and only the last entry is a list of integers. The channel
// default of 1 selects a single channel, because 0 would mean omni.
void registerMainScreenDefaults(Settings& s) {
  using S = std::string;
  s.registerDefaults({
      {"Initial Instrument", S("0")},
      {"Tuning 440", S("440")},
      {"Performance Parameter 1", S("15")},  // VcfCutOff
      {"Performance Parameter 2", S("55")},  // Env1Attack
      {"Performance Parameter 3", S("58")},  // Env1Release
      {"Performance Parameter 4", S("7")},   // DelayMix (group 1)
      {"Performance Parameter 5", S("71")},  // SynthVolume
      {"Performance Parameter 6", S("72")},  // SynthPan
      {"Performance Parameter 7", S("60")},  // Glide
      {"Performance Parameter 8", S("4")},   // DelayFeedback (group 1)
      {"Performance Group 1", S("0")},
      {"Performance Group 2", S("0")},
      {"Performance Group 3", S("0")},
      {"Performance Group 4", S("1")},
      {"Performance Group 5", S("0")},
      {"Performance Group 6", S("0")},
      {"Performance Group 7", S("0")},
      {"Performance Group 8", S("1")},
      {"Keyboard Mode", S("0")},
      {"Midi Channel", S("1")},
      {"X Controller v2", S("12")},
      {"Y Controller v2", S("13")},
      {"Perf1 Controller v2", S("14")},
      {"Perf2 Controller v2", S("15")},
      {"Perf3 Controller v2", S("16")},
      {"Perf4 Controller v2", S("17")},
      {"Midi Through", S("NO")},
      {"Initial Timbre Programs", std::vector<int>{0}},
  });
}

}  // namespace fenz
