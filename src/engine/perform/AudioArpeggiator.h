#pragma once
// Turns the keys held on one keyboard into a rhythmic sequence of notes, queued straight into
// the engine once per block. A second keyboard (the transposing performer) shifts the arpeggio
// chromatically or within the scale of the held keys. Runs on the render thread, inside
// AudioEngine::calc, through its instrument's runAutoPlay.

#include <atomic>
#include <cstdint>
#include <memory>

#include "engine/core/AudioGenerator.h"
#include "engine/core/AudioTime.h"
#include "engine/perform/ArpRandom.h"
#include "engine/perform/AudioPattern.h"

class AudioEngine;
class AudioInstrument;
class AudioPerformer;
class KeyMap;

class AudioArpeggiator : public AutoPlayer {
 public:
  static constexpr int kNumPatterns = 10;
  enum Algorithm { kUp, kDwn, kUpDo, kUp2, kDwn2, kOrgU, kOrgD, kRand, kOrgR, kChrd };
  enum TransposeMode { kTransposeOff, kTransposeChromatic, kTransposeDiatonic };

  AudioArpeggiator(AudioEngine* engine, AudioPerformer* keys, AudioPerformer* transposer);
  AudioArpeggiator(const AudioArpeggiator&) = delete;
  AudioArpeggiator& operator=(const AudioArpeggiator&) = delete;

  void updateFromParams(bool force) override;
  void perform(unsigned long N) override;
  void setOn(bool on);

  // The next key of algorithms 0 to 8 (-1 for any other); moves the run's state on.
  int nextKeyFromAlgo();
  // The note to play for a folded note under the current transposition.
  int doTranspose(int note, int key);

  // Read without the engine lock by the rack; set under it.
  int getTransposeMode() const { return transposeMode.load(std::memory_order_relaxed); }
  void setTransposeMode(int mode);

  void seedRandom(uint32_t seed) { random.setSeed(seed); }

  bool isOn() const { return on; }
  int getAlgorithm() const { return algorithm; }
  int getRepeat() const { return repeat; }
  int getOctaveMode() const { return octaveMode; }
  int getPatternIndex() const { return patternIndex; }
  float getLengthFactor() const { return lengthFactor; }
  float getSwing() const { return swing; }
  float getHumanize() const { return humanize; }
  int getChordLimit() const { return chordLimit; }
  AudioPattern* getPattern(int i) { return patterns[i].get(); }

 private:
  void restartPattern();
  double effectiveTime(AudioPattern::Element& e);
  void playElement(AudioPattern::Element& e, double t, double p1);
  void playNotes(long long onTime, long long offTime, float v);
  void playChord(long long onTime, long long offTime, float v);
  void queueNote(long long onTime, long long offTime, int note, int glide, float velocity);
  int fold(int note) const;
  int stepOctaveUp(int o) const;
  int stepOctaveDown(int o) const;
  int startOctaveLow() const;
  int startOctaveHigh() const;
  int randomOctave();
  int randomKeyFrom(int from);

  AudioEngine* engine;
  AudioInstrument* instrument;
  AudioPerformer* keysPerformer;
  AudioPerformer* transposer;
  AudioTime* time;
  KeyMap* keysMap;
  KeyMap* transposerMap;

  float lengthFactor = 0.75f;
  int algorithm = kUp;
  int repeat = 1;
  int octaveMode = 0;
  std::atomic<int> transposeMode{kTransposeOff};
  int patternIndex = 0;
  bool on = false;

  int direction = 1;
  int repeatCounter = -1;
  int octave = 0;
  bool fullNote = true;  // false marks the pedal notes of the organ-style algorithms
  int lastKey = -1;      // -1: no arpeggio running
  int previousKey = -1;
  int lastNote = 0;

  int baseNote;
  int topNote;
  int chordLimit;

  std::unique_ptr<AudioPattern> patterns[kNumPatterns];
  AudioPattern* currentPattern = nullptr;
  AudioPattern::Element* current = nullptr;

  float swing = 0.5f;
  float humanize = 0.0f;
  ArpRandom random;
};
