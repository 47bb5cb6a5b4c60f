#pragma once
// The abstract interfaces the engine renders through: sound sources, modulation sources,
// auto-players (arpeggiator, click), the sequencer and its MIDI mirror.

#include <cstdint>

class AudioParamGroup;

// Renders or processes N frames of a block-layout buffer (8 frames of channel 0, then of channel 1).
class AudioGenerator {
 public:
  virtual ~AudioGenerator() = default;
  virtual void calc(float* buffer, unsigned long N, int quality) = 0;
};

// One voice slot of an instrument.
class NoteGenerator : public AudioGenerator {
 public:
  NoteGenerator(float sampleRate_, int channels_, AudioParamGroup* params_)
      : sampleRate(sampleRate_), channels(static_cast<int16_t>(channels_)), params(params_) {}

  float sampleRate;
  int16_t channels;
  AudioParamGroup* params;
  float freq = 0.0f;
  float glideFreq = 0.0f;
  float velocity = 0.0f;
  float pan = 0.5f;
  int key = 0;
  int glideKey = -1;
  int64_t startTime = 0;
  bool busy = false;

  void calc(float* buffer, unsigned long N, int quality) override = 0;
  virtual void init(float freq_, int key_, float glideFreq_, int glideKey_, float velocity_, float pan_,
                    long long time) {
    freq = freq_;
    key = key_;
    glideFreq = glideFreq_;
    glideKey = glideKey_;
    velocity = velocity_;
    pan = pan_;
    startTime = time;
    busy = true;
  }
  virtual void update(float freq_, int key_, float velocity_) {
    freq = freq_;
    key = key_;
    velocity = velocity_;
  }
  virtual void calcOff(float* buffer, unsigned long N, int quality) = 0;
  virtual void startOffPhase() {}
  virtual bool offPhaseFinished() const = 0;
  virtual void reset() { busy = false; }
  virtual bool isBusy() const { return busy; }
};

// A modulation source that follows a note (envelopes, LFOs).
class NoteOperator {
 public:
  virtual ~NoteOperator() = default;
  float output = 0.0f;  // what the voice reads after each step
  virtual void calcOff() = 0;
  virtual void startOffPhase() {}
  virtual bool offPhaseFinished() const { return true; }
};

// Plays notes on its own: the arpeggiator and the click. perform() queues events straight into
// the engine from inside its render call.
class AutoPlayer {
 public:
  virtual ~AutoPlayer() = default;
  AudioParamGroup* params = nullptr;
  virtual void updateFromParams(bool force) = 0;
  virtual void perform(unsigned long N) = 0;
};

// The one sequencer that plays; run() is called at the start of every block.
class SequencerRoot {
 public:
  virtual ~SequencerRoot() = default;
  virtual void run(unsigned long N) = 0;
};

// What a playing sequencer mirrors to MIDI output.
class SequencerMidiOut {
 public:
  virtual ~SequencerMidiOut() = default;
  virtual void keyOn(long long time, unsigned short key, float velocity) = 0;
  virtual void keyOff(long long time, unsigned short key) = 0;
  virtual void pitchBend(long long time, float value) = 0;         // -1..1
  virtual void controller(long long time, int number, float value) = 0;  // 0..1
  virtual void allKeysOff(long long time) = 0;
};
