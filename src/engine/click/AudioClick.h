#pragma once
// The metronome: an auto-player on the click instrument (a sample player whose slot 0 holds the
// plain click and slot 1 the accent). While on, it walks a one-beat accent pattern along the click
// instrument's own clock and queues one note per beat lasting 90 % of it, key 1 on the accent.

#include <cstdint>
#include <memory>

#include "engine/core/AudioGenerator.h"
#include "engine/core/AudioTime.h"
#include "engine/perform/AudioPattern.h"

class AudioEngine;
class AudioInstrument;

class AudioClick : public AutoPlayer {
 public:
  static constexpr int kNumPatterns = 6;

  // Takes the instrument's clock and builds the six patterns; the click starts off.
  AudioClick(AudioEngine* engine, AudioInstrument* clickInstrument);
  ~AudioClick() override;

  // Switching on restarts the clock at the engine's time and the pattern at its first beat;
  // switching off only stops queuing (notes already queued end by their own off events).
  void setOn(bool on);
  bool isOn() const { return on; }

  void updateFromParams(bool force) override;
  void perform(unsigned long N) override;

  AudioPattern* getPattern(int i) { return patterns[i].get(); }
  int getPatternIndex() const { return patternIndex; }

  AudioEngine* engine;
  AudioInstrument* instrument;
  AudioTime* time;
  int patternIndex = 0;
  bool on = false;
  int lastKey = -1;
  std::unique_ptr<AudioPattern> patterns[kNumPatterns];
  AudioPattern::Element* current = nullptr;

 private:
  // The clock's position is rebuilt each block from these (see perform); a change of step length
  // or of the position from outside starts a new base.
  float stepFrames = 0.0f;
  double baseStep = 0.0;
  int64_t framesSinceBase = 0;
  double lastPosition = -1.0;

  void restartPattern();
  void play(const AudioPattern::Element& e, double t, double p1);
};
