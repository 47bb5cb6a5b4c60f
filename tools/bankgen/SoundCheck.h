#pragma once
// The check a sound designer runs on a bank before committing it: every distinct program plays C4
// held, a C major chord (C4 E4 G4 C5), C2 and C6, and is measured for offset, level against the other sounds,
// peak, tuning and how it fades after release. A sound that breaks a limit is named with why.

#include <string>
#include <vector>

#include "SoundAnalysis.h"
#include "engine/core/AudioParam.h"
#include "engine/synth/waves/WaveStore.h"

namespace fenz::soundcheck {

struct SoundLimits {
  double maxOffset = 0.01;          // mean of either channel while held, on each note and the chord
  double maxDbFromMedian = 9.0;     // level of the held C4 against the median of all checked sounds
  double levelWindowSeconds = 0.5;  // the level is the RMS of the note's loudest stretch this long
  double clipPeak = 0.99;           // a peak this close to full scale counts as clipping
  double pitchedClarity = 0.9;      // a C4 whose period correlates this well ...
  double steadyCents = 15.0;        // ... and holds still within this many cents is a pitched sound
  double maxCents = 20.0;           // a pitched C4 sounds a C (or its oscillators' notes), any octave
  double silence = 0.001;           // -60 dBFS: the level a release must fall below ...
  double maxTailSeconds = 8.0;      // ... within this time after the key goes up
};

// What one program measured. Offsets are the channel mean of larger magnitude over the held part.
struct SoundReport {
  int program = 0;
  std::string name;
  double offsetNote = 0.0, offsetChord = 0.0, offsetLow = 0.0, offsetHigh = 0.0;
  double level = 0.0;         // RMS of the loudest stretch of the held C4, both channels
  double dbFromMedian = 0.0;  // filled by placeAgainstMedian
  double peak = 0.0;          // of every render
  double peakChord = 0.0;     // of the chord while held
  PitchEstimate pitch;        // the steady pitch of the held C4; hz 0 when it has none
  double cents = 0.0;         // of pitch.hz from the nearest note the program means to sound
  double tailSeconds = 0.0;   // release to silence; -1 when it had not faded by the end
};

// How long each render lasts, in seconds. The release of C4 is rendered for longer than the
// limit allows, so a sound that fades just too late is told apart from one that never does.
struct CheckPlan {
  double held = 2.0;
  double tail = 10.0;
};

// The programs worth checking: the first `count` of the bank, less those whose values equal an
// earlier program's (the user banks start as copies of the factory banks).
std::vector<int> distinctPrograms(const AudioBank& bank, int count);

// Plays one program and measures it (the limits supply what needs one: silence).
SoundReport measureProgram(const WaveStore& waves, const AudioBank& bank, int program, const CheckPlan& plan,
                           const SoundLimits& limits);

// Measures every program listed, on up to `threads` threads, in the order given.
std::vector<SoundReport> measurePrograms(const WaveStore& waves, const AudioBank& bank,
                                         const std::vector<int>& programs, const CheckPlan& plan,
                                         const SoundLimits& limits, int threads);

// Fills dbFromMedian of every report from the median level of all of them.
void placeAgainstMedian(std::vector<SoundReport>& reports);

// The limits a report breaks, each a short phrase ("offset -0.088 on C4"); empty when it passes.
std::vector<std::string> judge(const SoundReport& r, const SoundLimits& limits);

}  // namespace fenz::soundcheck
