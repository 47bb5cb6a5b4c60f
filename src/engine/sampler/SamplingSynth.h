#pragma once
// The sample-player voice: plays slot key mod 100 of its instrument from the window's start at
// the sample's own rate, optionally looping the window, shaped by a linear ADSR envelope stepped
// once per 8-frame block. It replaces what the buffer holds in its segment rather than adding.

#include <atomic>
#include <cstdint>

#include "engine/core/AlignedBuffer.h"
#include "engine/core/AudioGenerator.h"
#include "engine/synth/blocks/ADSREnvelope.h"

class Sample;
class SamplingInstrument;

class SamplingSynth : public NoteGenerator {
 public:
  // Fills group (group 0 of the edit program) when it is not yet initialised.
  SamplingSynth(float sampleRate, short channels, unsigned long maxBufferLen, AudioParamGroup* group,
                SamplingInstrument* instrument);

  void calc(float* buffer, unsigned long N, int quality) override;
  void init(float freq, int key, float glideFreq, int glideKey, float velocity, float pan, long long time) override;
  void update(float freq, int key, float velocity) override;
  void calcOff(float* buffer, unsigned long N, int quality) override;
  void startOffPhase() override;
  bool offPhaseFinished() const override;

  // Moves the sounding note onto s, played once from its start whatever the loop switch says; once
  // released, the note ends as soon as s has played out instead of at the end of its release.
  // Under the engine lock (the tape hands a voice the faded tail of what it played this way).
  void finishOn(Sample* s);

  // The next frame to play; other threads read it to show the position.
  int64_t getPlayPos() const { return playPos.load(std::memory_order_relaxed); }
  Sample* getSample() const { return sample; }

  SamplingInstrument* instrument;
  std::atomic<int64_t> playPos{0};
  int loopCount = 0;
  Sample* sample = nullptr;
  bool endsWithSample = false;  // set by finishOn until the next note
  AlignedBuffer frameBuffer;  // interleaved frames of the current block before the envelope
  ADSREnvelope envelope;

 private:
  void render(float* buffer, unsigned long N, bool held);
  // Fills frameBuffer with N frames of the window (silence where nothing is left to play).
  void fill(unsigned long N);
  bool playedOut() const;  // nothing of the window is left to play
  void copyFrames(float* out, int64_t pos, int64_t k, int64_t start, int64_t end, bool looping) const;

  unsigned long capacity;  // frames that fit in frameBuffer
};
