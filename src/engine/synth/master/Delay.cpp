/*
 * Runs one circular line per side and feeds their filtered outputs back into both. Each calc call
 * turns the parameters into delays and filter coefficients first, then handles every frame in the
 * order read, filter, add feedback, write, blend. Lines, write positions and filter state carry
 * over between calls, so echoes continue across buffers.
 */
#include "engine/synth/master/Delay.h"

#include <cassert>
#include <cmath>

#include "engine/synth/master/FZMasterParams.h"

namespace {
// A frame count computed in float, kept to 0..limit before it becomes an int. Inside the
// parameter ranges it is the plain truncation; a damaged clock (framesPerStep of 0, infinity or
// NaN) cannot push it outside the line.
int framesWithin(float frames, int limit) {
  // Written as a negation so that NaN also gives 0; converting NaN to int would be undefined.
  if (!(frames > 0.0f)) return 0;
  if (frames >= static_cast<float>(limit)) return limit;
  return static_cast<int>(frames);
}

// A delay of 1..limit frames.
int keptInLine(int frames, int limit) { return frames < 1 ? 1 : (frames > limit ? limit : frames); }
}  // namespace

void Delay::Line::setDelay(int frames) {
  // calc wraps a read position only once, so a delay beyond the length would index before the
  // buffer.
  assert(frames < length && "delay < bufferLen");
  delay = frames;
}

Delay::Delay(float sampleRate_, short channels_, AudioParamGroup* group_, int leftIndex, int rightIndex,
             int feedbackIndex, int xFeedbackIndex, int hiCutIndex, int mixIndex, int syncIndex_, int leftSyncIndex,
             int rightSyncIndex, int decoupleIndex, AudioTime* time_)
    : MasterStage(sampleRate_, channels_, group_),
      leftIdx(leftIndex),
      rightIdx(rightIndex),
      feedbackIdx(feedbackIndex),
      xFeedbackIdx(xFeedbackIndex),
      hiCutIdx(hiCutIndex),
      mixIdx(mixIndex),
      syncIdx(syncIndex_),
      leftSyncIdx(leftSyncIndex),
      rightSyncIdx(rightSyncIndex),
      decoupleIdx(decoupleIndex),
      time(time_) {
  assert(channels == 2 && "the master chain is stereo");
  const int len = 5 * static_cast<int>(sampleRate_);  // 5 s: 220,500 frames at 44,100 Hz
  for (Line* line : {&left, &right}) {
    line->buffer.allocate(static_cast<size_t>(len));
    line->length = len;
    // The length must be set before this, because setDelay checks against it.
    line->setDelay(1);
  }
}

void Delay::updateDelays() {
  const float R = sampleRate;
  const int limit = left.length - 1;
  int dl, dr;
  if (time && param(syncIdx) > 0.01f) {
    // The clock is cut to whole frames before halving: 5512.5 frames per step give 2756, and a
    // factor of 0.75 then gives 2067 frames.
    const float halfStep = std::trunc(time->framesPerStep) * 0.5f;
    const int decouple = static_cast<int>(param(decoupleIdx) * R * 0.1f);
    const int iL = fzmaster::syncIndex(group->param(leftSyncIdx).value);
    const int iR = fzmaster::syncIndex(group->param(rightSyncIdx).value);
    // Only the synced part is limited here; the decouple offset, up to 0.1 s left and 0.2 s right,
    // is added after it, so the sum needs keptInLine below.
    dl = framesWithin(fzmaster::kSyncFactors[iL] * halfStep, limit) + decouple;
    dr = framesWithin(fzmaster::kSyncFactors[iR] * halfStep, limit) + 2 * decouple;
  } else {
    const float span = 2.0f * R - 2.0f;  // up to just under 2 s
    const float vl = param(leftIdx);
    const float vr = param(rightIdx);
    // Squaring gives short times finer control, and the + 1 keeps a delay of at least one frame:
    // 0.15 at 44,100 Hz gives 1984 + 1 frames, about 45 ms.
    dl = static_cast<int>(span * (vl * vl)) + 1;
    dr = static_cast<int>(span * (vr * vr)) + 1;
  }
  left.setDelay(keptInLine(dl, limit));
  right.setDelay(keptInLine(dr, right.length - 1));
}

void Delay::updateFilter() {
  // About 20 kHz at hi-cut 0 down to about 100 Hz at 1.
  const float h = param(hiCutIdx);
  const float semitone = exp2f(1.0f / 12.0f);
  const float cutoff = 8.1774197f * powf(semitone, (1.0f - h) * 91.676f + 43.4f);
  const float w = static_cast<float>(static_cast<double>(cutoff) * 3.14159265358979323846 /
                                     static_cast<double>(sampleRate));
  const float t = w + w * w * w / 3.0f + 2.0f * w * w * w * w * w / 15.0f;  // tan(w), as a series
  // With these coefficients b0 + b1 equals 1 - a1, so the lowest frequencies pass at gain 1 and
  // only the highs of an echo are reduced.
  filter.b0 = t / (1.0f + t);
  filter.b1 = filter.b0;
  filter.a1 = (1.0f - t) / (1.0f + t);
}

// The filter must be reset with the lines, since its stored output would otherwise bring the
// non-finite value back on the next frame.
void Delay::clearLines() {
  left.buffer.clear();
  right.buffer.clear();
  filter.reset();
  ++clears;
}

void Delay::calc(float* buffer, unsigned long N, int /*quality*/) {
  updateDelays();
  updateFilter();
  // Both amounts are squared: 0.35 and 0.25 feed back 0.1225 and 0.0625.
  const float fb = param(feedbackIdx) * param(feedbackIdx);
  const float xfb = param(xFeedbackIdx) * param(xFeedbackIdx);
  const float mix = param(mixIdx);
  const float dry = 1.0f - mix * mix;
  const float wet = 2.0f * mix - mix * mix;

  float* lbuf = left.buffer.data();
  float* rbuf = right.buffer.data();
  for (unsigned long b = 0, nb = blocksOf(N); b < nb; ++b) {
    float* L = buffer + b * kBlockFloats;
    float* R = L + kBlockFrames;
    for (int f = 0; f < kBlockFrames; ++f) {
      const float inL = L[f];
      const float inR = R[f];
      // The read comes before this frame's write, so a delay of 1 yields the previous frame.
      int rl = left.writePos - left.delay;
      if (rl < 0) rl += left.length;
      int rr = right.writePos - right.delay;
      if (rr < 0) rr += right.length;
      float fL = filter.left(lbuf[rl]);
      float fR = filter.right(rbuf[rr]);
      float wL = inL + fb * fL + xfb * fR;
      float wR = inR + fb * fR + xfb * fL;

      if (!(std::isfinite(wL) && std::isfinite(wR))) [[unlikely]] {
        // A broken input sample is kept out of the lines on its own; a feedback path that has run
        // away to infinity empties them.
        const float sL = std::isfinite(inL) ? inL : 0.0f;
        const float sR = std::isfinite(inR) ? inR : 0.0f;
        // Second try with broken input replaced by 0; if it still fails, the feedback itself is at
        // fault.
        wL = sL + fb * fL + xfb * fR;
        wR = sR + fb * fR + xfb * fL;
        if (!(std::isfinite(wL) && std::isfinite(wR))) {
          clearLines();
          fL = fR = 0.0f;
          wL = sL;
          wR = sR;
        }
      }

      lbuf[left.writePos] = wL;
      if (++left.writePos >= left.length) left.writePos = 0;
      rbuf[right.writePos] = wR;
      if (++right.writePos >= right.length) right.writePos = 0;

      // The dry part uses the input as it came, so a non-finite sample still leaves here and is
      // zeroed by Clip.
      L[f] = inL * dry + fL * wet;
      R[f] = inR * dry + fR * wet;
    }
  }
}
