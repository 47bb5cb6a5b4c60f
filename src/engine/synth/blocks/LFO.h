#pragma once
// Low-frequency oscillator, advanced once per control step. It reads the single level of a
// one-level wave table, or holds a random value for a whole cycle. The rate is 40 × freq² Hz
// (0.1 gives 0.4 Hz, 1.0 gives 40 Hz); a delay fades it in over 4 × delay seconds.

#include <cstdint>

#include "engine/core/AudioGenerator.h"
#include "engine/core/AudioParam.h"

class WaveTable;

class LFO : public NoteOperator {
 public:
  static constexpr int kWaveChoices = 5;
  static constexpr int kWaveRandom = 4;
  // Wave file read by each table-driven choice: "sin", "saw", "sqr", "tri".
  static constexpr int kWaveFile[4] = {3, 0, 1, 2};

  explicit LFO(WaveTable* table);

  // startSteps: the note's start time in control steps for a synced LFO (so every voice follows
  // one free-running LFO started at time 0), else 0.
  void init(float controlRate, float freq, float wave, float delay, float startSteps);
  // Frequency or wave changed while the note sounds.
  void update(float controlRate, float freq, float wave);
  // One control step; the same in the held and the release phase.
  void calcOff() override;

  WaveTable* waveTable;          // shared by all voices, not owned
  const float* table = nullptr;  // its single level
  int tableLength = 0;
  float phase = 0.0f;     // in samples of the table
  float phaseInc = 0.0f;  // samples per control step
  float wrap = 0.0f;      // table length as a float
  float period = 0.0f;    // control steps per cycle
  float delayInc = 0.0f;
  float delayGain = 1.0f;
  bool random = false;
  uint32_t seed = 0;
  float randomValue = 0.0f;

  // Seeds the random LFOs of successive notes; shared by all LFOs that render on one thread (in
  // the program, the render thread), so engines rendering side by side on other threads neither
  // race on it nor change each other's sequence.
  static thread_local uint32_t randSeedIdx;

 private:
  void chooseWave(float wave);
  void setRate(float controlRate, float freq);
};

// "sin" "saw" "sqr" "tri" "rand".
void LFOWaveDisplayFunction(float value, char* text, size_t size);
