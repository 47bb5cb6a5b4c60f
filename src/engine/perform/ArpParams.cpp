/*
 * Supplies the arpeggiator group's table and turns its stored 0..1 values into short labels. Each
 * numeric label clamps the value, scales it to its range and rounds to the nearest whole number.
 * Labels picked from a list instead truncate with a small tolerance, so a name changes only when
 * its step is reached. None of the display functions keeps state.
 */
#include "engine/perform/ArpParams.h"

#include <cstdio>

// Row order must match ArpParamIndex, since parameters are addressed by position. Steps count the
// positions, not the gaps: tempo has 281 for 40 to 320 in whole beats per minute.
const AudioParamSpec kArpParamSpecs[kArpNumParams] = {
    {"ArpOn", "ArpOn", 0.0f, 2, ArpOnOffDisplayFunction, kArpKeyBlobLen},
    {"ArpAlgo", "ArpAlgo", 0.0f, 10, ArpAlgoDisplayFunction},
    {"ArpBpm", "ArpBpm", 0.2857143f, 281, ArpBpmDisplayFunction},
    {"ArpBeat", "ArpBeat", 0.0f, 5, ArpBeatDisplayFunction},
    {"ArpOct", "ArpOct", 0.0f, 6, ArpOctDisplayFunction},
    {"ArpRelLength", "ArpRelLength", 0.5555556f, 10, ArpRelLengthDisplayFunction},
    {"ArpSwing", "ArpSwing", 0.0f, 10, ArpSwingDisplayFunction},
    {"ArpPattern", "ArpPattern", 0.0f, 10, ArpPatternDisplayFunction},
    {"ArpHumanize", "ArpHumanize", 0.0f, 6, ArpHumanizeDisplayFunction},
    {"ArpRepeat", "ArpRepeat", 0.0f, 4, ArpRepeatDisplayFunction},
    {"ArpTranspose", "ArpTranspose", 0.0f, 3, ArpTransDisplayFunction},
};

const float kArpParamDefaults[kArpNumParams] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};

// fill has to run first: it makes the parameters and takes their defaults from the table's initial
// values, which the loop then replaces. A reset therefore gives 40 BPM and 5 % length, not the
// starting 120 and 55.
void AudioArpeggiatorInitParams(AudioParamGroup* group) {
  group->fill(kArpParamSpecs, kArpNumParams, kArpGroupName);
  for (int i = 0; i < kArpNumParams; ++i) {
    AudioParam& p = group->param(i);
    p.defaultValue = kArpParamDefaults[i];
    p.previousValue = 0.0f;
  }
}

int arpTransposeMode(float v) {
  // The 0.001 absorbs rounding just below a step: 0.5 gives 1.001 and mode 1, while 0.49 gives
  // 0.981 and mode 0.
  const int step = static_cast<int>(arpClampValue(v) * 2.0f + 0.001f);
  return step < 0 ? 0 : (step > 2 ? 2 : step);
}

namespace {
// Index of a discrete display, kept inside its table whatever the stored value.
int indexOf(float v, float scale, float round, int n) {
  // scale is n - 1, so that 1.0 reaches the last entry. With scale 9, 0.3333 gives 2.9997, and
  // adding 0.001 makes it entry 3 instead of 2.
  const int i = static_cast<int>(arpClampValue(v) * scale + round);
  return i < 0 ? 0 : (i >= n ? n - 1 : i);
}
void put(char* text, size_t size, const char* s) { std::snprintf(text, size, "%s", s); }
}  // namespace

void ArpOnOffDisplayFunction(float v, char* text, size_t size) { put(text, size, arpSwitchIsOn(v) ? "Arp\nOn" : "Arp\nOff"); }

void ArpAlgoDisplayFunction(float v, char* text, size_t size) {
  static const char* const names[10] = {"Algo\nUp",   "Algo\nDwn",  "Algo\nUpDo", "Algo\nUp2",  "Algo\nDwn2",
                                        "Algo\nOrgU", "Algo\nOrgD", "Algo\nRand", "Algo\nOrgR", "Algo\nChrd"};
  put(text, size, names[indexOf(v, 9.0f, 0.001f, 10)]);
}

void ArpOctDisplayFunction(float v, char* text, size_t size) {
  static const char* const names[6] = {"Oct\n0", "Oct\n+1", "Oct\n+2", "Oct\n+3", "Oct\n-1", "Oct\n+/-1"};
  put(text, size, names[indexOf(v, 5.0f, 0.001f, 6)]);
}

void ArpBeatDisplayFunction(float v, char* text, size_t size) {
  static const char* const names[5] = {"1/8", "1/16", "1/32", "1/8T", "1/4"};
  put(text, size, names[indexOf(v, 4.0f, 0.001f, 5)]);
}

void ArpBpmDisplayFunction(float v, char* text, size_t size) {
  // The initial 0.2857143 times 280 is 80, plus 40 is 120.
  std::snprintf(text, size, "%d/m\n(Tap)", static_cast<int>(arpClampValue(v) * 280.0f + 40.0f + 0.5f));
}

void ArpRelLengthDisplayFunction(float v, char* text, size_t size) {
  std::snprintf(text, size, "Len\n%d%%",
                static_cast<int>((arpClampValue(v) * 0.9f + 0.05f) * 100.0f + 0.5f));
}

void ArpSwingDisplayFunction(float v, char* text, size_t size) {
  // Runs from 50 % at 0 to 95 % at 1, so each of the ten steps adds 5 %.
  std::snprintf(text, size, "Swng\n%d%%",
                static_cast<int>((arpClampValue(v) * 0.45f + 0.5f) * 100.0f + 0.5f));
}

void ArpPatternDisplayFunction(float v, char* text, size_t size) {
  std::snprintf(text, size, "Rthm\n%d", static_cast<int>(arpClampValue(v) * 9.0f + 0.5f));
}

void ArpHumanizeDisplayFunction(float v, char* text, size_t size) {
  std::snprintf(text, size, "Hum\n%d", static_cast<int>(arpClampValue(v) * 5.0f + 0.5f));
}

void ArpRepeatDisplayFunction(float v, char* text, size_t size) {
  // The 1 is added after rounding, so the label runs from 1 to 4.
  std::snprintf(text, size, "Rept\n%d", static_cast<int>(arpClampValue(v) * 3.0f + 0.5f) + 1);
}

void ArpTransDisplayFunction(float v, char* text, size_t size) {
  static const char* const names[3] = {"Trans\nOff", "Trans\nChrm", "Trans\nDiat"};
  put(text, size, names[arpTransposeMode(v)]);
}
