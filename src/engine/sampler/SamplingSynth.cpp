/*
 * Renders one sample note in two stages: fill copies the next frames of the play window into
 * frameBuffer, then render scales them by the envelope and writes them to the caller's buffer.
 * calc and calcOff share that path and differ only in which envelope phase they step. The play
 * position and loopCount carry over from block to block, so init or finishOn has to set them
 * before a note or a replacement sample is rendered. The position is stored once per fill, after
 * all wraps, so other threads see no half-done step.
 */
#include "engine/sampler/SamplingSynth.h"

#include <cstring>

#include "engine/sampler/SamplingInstrument.h"
#include "engine/sampler/SamplingParams.h"

SamplingSynth::SamplingSynth(float sampleRate_, short channels_, unsigned long maxBufferLen, AudioParamGroup* group,
                             SamplingInstrument* instrument_)
    : NoteGenerator(sampleRate_, channels_, group),
      instrument(instrument_),
      frameBuffer(static_cast<size_t>(channels_) * maxBufferLen),
      capacity(maxBufferLen / 8 * 8) {
  // A group that already holds values is left alone, so constructing a further voice on it does
  // not reset them.
  if (!group->isInitialised())
    group->fill(sampler::kSynthParamTable, sampler::kNumSynthParams, sampler::kSynthGroupName);
}

void SamplingSynth::init(float freq_, int key_, float glideFreq_, int glideKey_, float velocity_, float pan_,
                         long long time) {
  NoteGenerator::init(freq_, key_, glideFreq_, glideKey_, velocity_, pan_, time);
  loopCount = 0;
  endsWithSample = false;
  // The remainder of a negative key is negative in C++, so it is shifted up: key -1 gives slot 99,
  // key 205 gives slot 5.
  int slot = key_ % SamplingInstrument::kMaxSamples;
  if (slot < 0) slot += SamplingInstrument::kMaxSamples;
  sample = instrument->getSample(slot);
  playPos.store(sample->start, std::memory_order_relaxed);
  // One envelope step per 8-frame block; -1 asks for the linear curve.
  envelope.init(sampleRate / 8.0f, params->param(sampler::kAttack).value, params->param(sampler::kDecay).value,
                params->param(sampler::kSustain).value, params->param(sampler::kRelease).value, -1.0f);
}

void SamplingSynth::update(float freq_, int key_, float velocity_) {
  // The sample plays at its own rate: a legato change only moves the note's bookkeeping.
  glideFreq = freq;
  glideKey = key;
  freq = freq_;
  key = key_;
  velocity = velocity_;
}

void SamplingSynth::calc(float* buffer, unsigned long N, int /*quality*/) { render(buffer, N, true); }

void SamplingSynth::calcOff(float* buffer, unsigned long N, int /*quality*/) { render(buffer, N, false); }

void SamplingSynth::startOffPhase() { envelope.startOffPhase(); }

// A held note is not ended here by its sample running out unless finishOn was called; otherwise
// the envelope alone decides.
bool SamplingSynth::offPhaseFinished() const {
  return envelope.offPhaseFinished() || (endsWithSample && playedOut());
}

void SamplingSynth::finishOn(Sample* s) {
  sample = s;
  endsWithSample = true;
  loopCount = 0;
  playPos.store(s->start > 0 ? s->start : 0, std::memory_order_relaxed);
}

bool SamplingSynth::playedOut() const {
  if (!sample || !sample->getData() || sample->getChannels() != channels) return true;  // plays silence
  // Limited to the sample as in fill, because the position stops there and would never reach an
  // end set beyond it.
  const int64_t end = sample->end < sample->length ? sample->end : sample->length;
  return playPos.load(std::memory_order_relaxed) >= end;
}

void SamplingSynth::render(float* buffer, unsigned long N, bool held) {
  // The engine never hands more than the instrument's block length; longer calls go in pieces.
  while (N > capacity && capacity > 0) {
    // capacity is a multiple of 8, so each piece is made of whole envelope blocks.
    render(buffer, capacity, held);
    buffer += capacity * static_cast<unsigned long>(channels);
    N -= capacity;
  }
  fill(N);
  if (N < 8) return;
  const int ch = channels;
  const float* frames = frameBuffer.data();
  for (unsigned long b = 0, nb = N / 8; b < nb; ++b) {
    if (held) envelope.calcOn();
    else envelope.calcOff();
    const float gain = envelope.output;
    float* out = buffer + b * 8 * static_cast<unsigned long>(ch);
    const float* in = frames + b * 8 * static_cast<unsigned long>(ch);
    // Turns interleaved frames into 8 samples per channel in a row: in stereo, frame 3 of channel
    // 1 goes from in[7] to out[11].
    for (int c = 0; c < ch; ++c)
      for (int f = 0; f < 8; ++f) out[c * 8 + f] = in[f * ch + c] * gain;
  }
}

void SamplingSynth::fill(unsigned long N) {
  const size_t ch = static_cast<size_t>(channels);
  float* out = frameBuffer.data();
  unsigned long done = 0;
  int64_t pos = playPos.load(std::memory_order_relaxed);

  // A slot that holds no audio, or audio of another channel count, plays silence.
  const bool playable = sample && sample->getData() && sample->getChannels() == channels;
  if (playable) {
    // The creator sets the window directly; keep it inside the sample whatever it holds.
    int64_t start = sample->start, end = sample->end;
    if (start < 0) start = 0;
    if (end > sample->length) end = sample->length;
    // Read on every call, so turning the loop off mid-note lets the current pass run to the
    // window's end.
    const bool looping = !endsWithSample && sampler::loops(params->param(sampler::kSample).value);
    while (done < N && end > start) {
      // Catches a position left at or past the end, for instance when the window was shortened;
      // without a loop k64 then becomes 0 and the rest is silence.
      if (pos >= end) pos = looping ? start : end;
      if (pos < start) pos = start;
      const int64_t k64 = end - pos < static_cast<int64_t>(N - done) ? end - pos : static_cast<int64_t>(N - done);
      if (k64 <= 0) break;
      copyFrames(out + done * ch, pos, k64, start, end, looping);
      pos += k64;
      done += static_cast<unsigned long>(k64);
      // Wraps within the block: with window 0..100, position 90 and N = 64, 10 frames are copied,
      // loopCount rises, and 54 more follow from the start.
      if (looping && pos >= end) {
        pos = start;
        ++loopCount;
      }
    }
  }
  if (done < N) std::memset(out + done * ch, 0, (N - done) * ch * sizeof(float));
  playPos.store(pos, std::memory_order_relaxed);
}

void SamplingSynth::copyFrames(float* out, int64_t pos, int64_t k, int64_t start, int64_t end, bool looping) const {
  const int ch = channels;
  const float* data = sample->getData();
  std::memcpy(out, data + pos * ch, static_cast<size_t>(k * ch) * sizeof(float));
  if (!looping) return;

  const int64_t len = end - start;
  // A fade as long as the window or longer is cut to half of it: 200 frames in a 100-frame window
  // become 50. A one-frame window gets 0, which skips the loop and its division.
  const int64_t fadeIn = sample->fadeInLen >= len ? len / 2 : (sample->fadeInLen > 0 ? sample->fadeInLen : 0);
  int64_t xf = sample->crossfadeLen >= len ? len / 2 : (sample->crossfadeLen > 0 ? sample->crossfadeLen : 0);
  if (xf > sample->length - end) xf = sample->length - end;  // only frames that exist after the window
  // Counted from the window's start, so a fade split over several calls carries on where it left
  // off.
  const int64_t r = pos - start;

  // The window's start fades in, hiding the jump back to it.
  for (int64_t j = 0; j < k && r + j < fadeIn; ++j) {
    const float g = static_cast<float>(r + j) / static_cast<float>(fadeIn);
    for (int c = 0; c < ch; ++c) out[j * ch + c] *= g;
  }
  // After a wrap, what followed the window's end fades out over the start.
  if (loopCount < 1) return;
  // Added after the fade-in so that the tail is not attenuated by it. With xf = 4 the tail's gains
  // are 1, 0.75, 0.5 and 0.25.
  for (int64_t j = 0; j < k && r + j < xf; ++j) {
    const float g = static_cast<float>(xf - r - j) / static_cast<float>(xf);
    const float* tail = data + (end + r + j) * ch;
    for (int c = 0; c < ch; ++c) out[j * ch + c] += tail[c] * g;
  }
}
