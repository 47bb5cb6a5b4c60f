#pragma once
// The arpeggiator's parameter group (group 2 of every synthesizer program): its table, its
// display functions, and the readings of its values that the engine and the interface share.

#include "engine/core/AudioParam.h"

enum ArpParamIndex {
  kArpOn = 0,
  kArpAlgo,
  kArpBpm,
  kArpBeat,
  kArpOct,
  kArpRelLength,
  kArpSwing,
  kArpPattern,
  kArpHumanize,
  kArpRepeat,
  kArpTranspose,
  kArpNumParams
};

constexpr int kArpGroup = 2;  // the index of the group in every synthesizer program
constexpr const char* kArpGroupName = "FZArpeggioParamGroup";
constexpr int kArpKeyBlobLen = 16;  // the latched key set: 128 bits

// The group table: initial values, steps and display functions; kArpParamDefaults holds the
// defaults, which differ from the initial values (120 BPM and 55 % length start, 0 is default).
extern const AudioParamSpec kArpParamSpecs[kArpNumParams];
extern const float kArpParamDefaults[kArpNumParams];

// Fills a group as the arpeggiator's: eleven discrete parameters, ArpOn with its key blob.
void AudioArpeggiatorInitParams(AudioParamGroup* group);

// A stored value as the engine applies it: NaN and values outside 0..1 (a damaged program text)
// come back into range.
inline float arpClampValue(float v) { return v >= 0.0f ? (v <= 1.0f ? v : 1.0f) : 0.0f; }

// The switch is on above one half, as a two-step parameter reads (so a MIDI controller switches
// it at 64 of 127); the transposition is a three-step parameter read as (int)(2v + 0.001). The
// engine and the interface read both through these functions only.
constexpr float kArpSwitchOnAbove = 0.5f;
inline bool arpSwitchIsOn(float v) { return arpClampValue(v) > kArpSwitchOnAbove; }
// 0 off, 1 chromatic, 2 diatonic.
int arpTransposeMode(float v);
// The instrument transposes its arpeggio from the transposing keyboard: the switch and the
// transposition (parameters 0 and 10 of group 2) both on.
inline bool arpIsTransposing(float arpOn, float arpTranspose) {
  return arpSwitchIsOn(arpOn) && arpTransposeMode(arpTranspose) != 0;
}

void ArpOnOffDisplayFunction(float v, char* text, size_t size);
void ArpAlgoDisplayFunction(float v, char* text, size_t size);
void ArpBpmDisplayFunction(float v, char* text, size_t size);
void ArpBeatDisplayFunction(float v, char* text, size_t size);
void ArpOctDisplayFunction(float v, char* text, size_t size);
void ArpRelLengthDisplayFunction(float v, char* text, size_t size);
void ArpSwingDisplayFunction(float v, char* text, size_t size);
void ArpPatternDisplayFunction(float v, char* text, size_t size);
void ArpHumanizeDisplayFunction(float v, char* text, size_t size);
void ArpRepeatDisplayFunction(float v, char* text, size_t size);
void ArpTransDisplayFunction(float v, char* text, size_t size);
