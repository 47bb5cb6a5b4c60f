#pragma once
// Layout of one control record: the voice writes one record of 104 floats per 8 output samples,
// the kernel reads them as one sequential stream. Offsets are in floats from the record start.

namespace fzk {

constexpr int kPass = 8;             // samples per kernel pass
constexpr int kRecordLen = 104;      // floats per record
constexpr int kNumSignals = 13;      // control signals of a voice

constexpr int kOffPulseOffset = 0;   // signal 10: pulse offset of oscillator 1 (samples)
constexpr int kOffPulseDc = 8;       // signal 11: pulse level correction 2 pw - 1
constexpr int kOffInc1 = 16;         // signal 6: phase increment of oscillator 1
constexpr int kOffFm = 24;           // signal 8: FM depth
constexpr int kOffInc2 = 32;         // signal 7: phase increment of oscillator 2
constexpr int kOffRing = 40;         // signal 9: ring level
constexpr int kOffLevel1 = 48;       // signal 2: level of oscillator 1
constexpr int kOffLevel2 = 56;       // signal 3: level of oscillator 2
constexpr int kOffNoise = 64;        // signal 12: noise level (carries the integer-to-unit scale)
constexpr int kOffFilter = 72;       // signals 4 and 5 interleaved: g0, r0, g1, r1, ... g7, r7
constexpr int kOffGain0 = 88;        // signal 0: gain of the first channel
constexpr int kOffGain1 = 96;        // signal 1: gain of the second channel

static_assert(kOffGain1 + kPass == kRecordLen, "records are 104 floats");

// Indices of the thirteen control signals.
enum Signal : int {
  kSigGain0 = 0,
  kSigGain1 = 1,
  kSigLevel1 = 2,
  kSigLevel2 = 3,
  kSigCutoffG = 4,
  kSigFeedbackR = 5,
  kSigInc1 = 6,
  kSigInc2 = 7,
  kSigFm = 8,
  kSigRing = 9,
  kSigPulseOffset = 10,
  kSigPulseDc = 11,
  kSigNoise = 12,
};

}  // namespace fzk
