/*
 * Measures how a bank's programs sound and names the limits each one breaks. measureProgram plays
 * four takes of a program through fresh ProgramPlayers and turns them into a SoundReport;
 * measurePrograms spreads that over threads. The level relative to the other sounds needs all the
 * reports, so placeAgainstMedian has to run after measuring and before judge, which only compares
 * a finished report with the limits.
 */
#include "SoundCheck.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <thread>

#include "ProgramPlayer.h"
#include "engine/synth/voice/FZSynthParams.h"

namespace fenz::soundcheck {

namespace {

constexpr double kRate = ProgramPlayer::kRate;
constexpr float kVelocity = 0.8f;
constexpr double kMiddleC = 261.6256;
// MIDI key numbers, twelve to the octave; kMiddleC is the frequency of key 60 in equal
// temperament.
constexpr short kC2 = 36, kC4 = 60, kE4 = 64, kG4 = 67, kC5 = 72, kC6 = 84;

struct Stereo {
  std::vector<float> left, right;
};

Stereo split(const std::vector<short>& pcm) {
  Stereo s;
  s.left.reserve(pcm.size() / 2);
  s.right.reserve(pcm.size() / 2);
  for (size_t i = 0; i + 1 < pcm.size(); i += 2) {
    // Dividing by 32768 maps -32768 to -1 exactly, while the largest positive sample reaches only
    // 0.99997. A peak limit of 1 would therefore miss clipping on the positive side.
    s.left.push_back(pcm[i] / 32768.0f);
    s.right.push_back(pcm[i + 1] / 32768.0f);
  }
  return s;
}

std::span<const float> frames(const std::vector<float>& x, size_t from, size_t to) {
  // Clamping to first and then from turns a range beyond the end into a shorter or empty span. The
  // span points into x, which must outlive it.
  to = std::min(to, x.size());
  from = std::min(from, to);
  return std::span<const float>(x).subspan(from, to - from);
}

// The channel mean of larger magnitude over the first `held` frames.
double offsetOf(const Stereo& s, size_t held) {
  const double l = meanOf(frames(s.left, 0, held)), r = meanOf(frames(s.right, 0, held));
  // The sign is kept for the report, and taking one channel rather than the average stops opposite
  // offsets from cancelling: +0.02 and -0.05 give -0.05.
  return std::fabs(l) >= std::fabs(r) ? l : r;
}

double peakOfBoth(const Stereo& s) {
  return std::max(peakOf(s.left), peakOf(s.right));
}

// Keys pressed together, held, and (with a tail) released and left to ring.
struct Take {
  Stereo sound;
  size_t held = 0;  // frames rendered before the keys went up
};

Take play(const WaveStore& waves, const AudioBank& bank, int program, std::initializer_list<short> keys, double held,
          double tail) {
  // A new player for each take keeps the voices and release of one take out of the next.
  ProgramPlayer p(waves, bank, program);
  for (short k : keys) p.keyOn(k, kVelocity);
  p.render(held);
  Take t;
  // Read from the player, not computed from the seconds, because render works in whole blocks: 2 s
  // becomes 345 blocks, 88,320 frames. It must be read before the tail is added.
  t.held = p.frames();
  for (short k : keys) p.keyOff(k);
  if (tail > 0.0) p.render(tail);
  t.sound = split(p.pcm);
  return t;
}

// The steady pitch of the held note after its first 100 ms (an attack may not have settled), on
// the mid channel; none for a sound whose pitch moves or that has none.
PitchEstimate pitchOfHeld(const Take& t, const SoundLimits& limits) {
  const size_t from = static_cast<size_t>(0.1 * kRate);
  std::vector<float> mid;
  // A hold of 100 ms or less leaves mid empty, and the result is then no pitch.
  for (size_t i = from; i < t.held; ++i) mid.push_back(0.5f * (t.sound.left[i] + t.sound.right[i]));
  // A window of 2048 samples allows lags up to 1024, enough for the 980 samples of a 45 Hz period.
  // A lower floor would need a longer window.
  return steadyPitchOf(pitchTrack(mid, kRate, 2048, 16, 45.0, 5000.0), limits.pitchedClarity, limits.steadyCents);
}

// The notes a program means its C4 to sound: C itself, and the key moved by each oscillator's
// pitch and detune (a bell with an oscillator a fourth up has its period on that fourth).
std::vector<double> intendedPitches(const AudioProgram& p) {
  const AudioParamGroup& g = p.group(0);
  auto transposed = [&](int pitch, int detune) {
    // Pitch 0.5 with detune 0.5 is 24 + 0.5 - 24.5 = 0, the key itself. One semitone is 1/48 of
    // the pitch value, so 29/48 is a fourth up, 349.2 Hz.
    const double semitones = 48.0 * g.param(pitch).value + g.param(detune).value - 24.5;
    return kMiddleC * std::exp2(semitones / 12.0);
  };
  return {kMiddleC, transposed(fzsynth::kOsc1Pitch, fzsynth::kOsc1Detune),
          transposed(fzsynth::kOsc2Pitch, fzsynth::kOsc2Detune)};
}

std::string format(const char* fmt, double a, double b = 0.0) {
  char text[96];
  // Both values are passed even when the format uses one, since printf ignores surplus arguments.
  // The format may hold at most two conversions, both for doubles, and text beyond 95 characters
  // is cut.
  std::snprintf(text, sizeof text, fmt, a, b);
  return text;
}

// Compares the parameter values exactly and leaves the names out, so a renamed copy still counts
// as the same sound. The counts are compared first so that no index runs past the smaller program.
bool sameValues(const AudioProgram& a, const AudioProgram& b) {
  if (a.getNumParamGroups() != b.getNumParamGroups()) return false;
  for (int g = 0; g < a.getNumParamGroups(); ++g) {
    if (a.group(g).getNumParams() != b.group(g).getNumParams()) return false;
    for (int p = 0; p < a.group(g).getNumParams(); ++p)
      if (a.group(g).param(p).value != b.group(g).param(p).value) return false;
  }
  return true;
}

}  // namespace

std::vector<int> distinctPrograms(const AudioBank& bank, int count) {
  std::vector<int> out;
  count = std::min(count, bank.getNumPrograms());
  for (int i = 0; i < count; ++i) {
    const bool copy =
        std::any_of(out.begin(), out.end(), [&](int j) { return sameValues(bank.program(i), bank.program(j)); });
    // The lowest index of each set of equals stays, so the result is in ascending order.
    if (!copy) out.push_back(i);
  }
  return out;
}

SoundReport measureProgram(const WaveStore& waves, const AudioBank& bank, int program, const CheckPlan& plan,
                           const SoundLimits& limits) {
  SoundReport r;
  r.program = program;
  r.name = bank.program(program).getName();

  // Only the single C4 is rendered past its release, so the tail is measured on it alone.
  const Take note = play(waves, bank, program, {kC4}, plan.held, plan.tail);
  const Take chord = play(waves, bank, program, {kC4, kE4, kG4, kC5}, plan.held, 0.0);
  const Take low = play(waves, bank, program, {kC2}, plan.held, 0.0);
  const Take high = play(waves, bank, program, {kC6}, plan.held, 0.0);

  r.offsetNote = offsetOf(note.sound, note.held);
  r.offsetChord = offsetOf(chord.sound, chord.held);
  r.offsetLow = offsetOf(low.sound, low.held);
  r.offsetHigh = offsetOf(high.sound, high.held);
  const size_t window = static_cast<size_t>(limits.levelWindowSeconds * kRate);
  const double l = loudestRmsOf(frames(note.sound.left, 0, note.held), window);
  const double rr = loudestRmsOf(frames(note.sound.right, 0, note.held), window);
  // Averages the power of the two channels, whose loudest windows may lie at different times. A
  // sound of 0.2 on one side and silence on the other gives 0.141.
  r.level = std::sqrt(0.5 * (l * l + rr * rr));
  r.peakChord =
      std::max(peakOf(frames(chord.sound.left, 0, chord.held)), peakOf(frames(chord.sound.right, 0, chord.held)));
  // Unlike peakChord, this covers the release of the C4 as well.
  r.peak = std::max({peakOfBoth(note.sound), peakOfBoth(chord.sound), peakOfBoth(low.sound), peakOfBoth(high.sound)});
  r.pitch = pitchOfHeld(note, limits);
  if (r.pitch.hz > 0.0) {
    // 1200 lies outside the -600..600 that centsFromPitchClass returns, so the first intended
    // pitch always replaces it. A tone at 349.2 Hz is 498 cents from C but 0 from an oscillator
    // set a fourth up, and 0 is kept.
    r.cents = 1200.0;
    for (double hz : intendedPitches(bank.program(program)))
      if (std::fabs(centsFromPitchClass(r.pitch.hz, hz)) < std::fabs(r.cents))
        r.cents = centsFromPitchClass(r.pitch.hz, hz);
  }

  const double tailL =
      secondsToSilence(frames(note.sound.left, note.held, note.sound.left.size()), kRate, limits.silence, 0.05);
  const double tailR =
      secondsToSilence(frames(note.sound.right, note.held, note.sound.right.size()), kRate, limits.silence, 0.05);
  // The -1 of a channel that never fades has to be caught first, as the larger of -1 and 0.4 would
  // pass for a normal tail.
  r.tailSeconds = (tailL < 0.0 || tailR < 0.0) ? -1.0 : std::max(tailL, tailR);
  return r;
}

std::vector<SoundReport> measurePrograms(const WaveStore& waves, const AudioBank& bank,
                                         const std::vector<int>& programs, const CheckPlan& plan,
                                         const SoundLimits& limits, int threads) {
  std::vector<SoundReport> reports(programs.size());
  if (programs.empty()) return reports;
  // The first program plays alone: the voice fills tables shared by every instrument on first use.
  reports[0] = measureProgram(waves, bank, programs[0], plan, limits);
  // Starts at 1 because report 0 is done. Each index is handed out once and each thread writes
  // only its own slots, so the reports need no lock and keep the order of programs.
  std::atomic<size_t> next{1};
  auto work = [&] {
    for (size_t i = next++; i < programs.size(); i = next++)
      reports[i] = measureProgram(waves, bank, programs[i], plan, limits);
  };
  std::vector<std::thread> pool;
  // The calling thread works too, so 4 threads means 3 started here, and 1 or less starts none.
  // The threads use this function's locals by reference and must be joined before it returns.
  for (int t = 1; t < std::max(1, threads); ++t) pool.emplace_back(work);
  work();
  for (std::thread& t : pool) t.join();
  return reports;
}

void placeAgainstMedian(std::vector<SoundReport>& reports) {
  std::vector<double> levels;
  for (const SoundReport& r : reports) levels.push_back(r.level);
  const double mid = median(levels);
  // A level of 0.2 against a median of 0.1 is +6.0 dB. Subtracting decibels instead of dividing
  // the levels avoids a division by zero when the median is silent.
  for (SoundReport& r : reports) r.dbFromMedian = decibels(r.level) - decibels(mid);
}

// An empty list means the sound passes. Offsets, level and cents may equal their limit, while a
// peak equal to clipPeak already counts as clipping.
std::vector<std::string> judge(const SoundReport& r, const SoundLimits& limits) {
  std::vector<std::string> faults;
  if (std::fabs(r.offsetNote) > limits.maxOffset) faults.push_back(format("offset %+.3f on C4", r.offsetNote));
  if (std::fabs(r.offsetChord) > limits.maxOffset) faults.push_back(format("offset %+.3f on the chord", r.offsetChord));
  if (std::fabs(r.offsetLow) > limits.maxOffset) faults.push_back(format("offset %+.3f on C2", r.offsetLow));
  if (std::fabs(r.offsetHigh) > limits.maxOffset) faults.push_back(format("offset %+.3f on C6", r.offsetHigh));
  if (std::fabs(r.dbFromMedian) > limits.maxDbFromMedian)
    faults.push_back(format("level %+.1f dB from the median", r.dbFromMedian));
  if (r.peak >= limits.clipPeak) faults.push_back(format("clips (peak %.3f)", r.peak));
  if (r.pitch.hz > 0.0 && std::fabs(r.cents) > limits.maxCents)
    faults.push_back(format("C4 sounds %.1f Hz, %+.0f cents from a C", r.pitch.hz, r.cents));
  // The negative mark for a sound that never faded is tested first, since it would slip under the
  // upper limit.
  if (r.tailSeconds < 0.0)
    faults.push_back("still sounding at the end of the release");
  else if (r.tailSeconds > limits.maxTailSeconds)
    faults.push_back(format("rings %.1f s after release", r.tailSeconds));
  return faults;
}

}  // namespace fenz::soundcheck
