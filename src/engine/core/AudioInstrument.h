#pragma once
// Base of every instrument: its programs, its generators (voice slots), its output buffer and
// the hooks the engine calls per block.

#include <memory>
#include <vector>

#include "engine/core/AlignedBuffer.h"
#include "engine/core/AudioGenerator.h"
#include "engine/core/AudioParam.h"
#include "engine/core/AudioTime.h"

class AudioInstrument {
 public:
  AudioInstrument(int numGenerators, float sampleRate, int channels, int maxBufferLen, AudioTime* time);
  virtual ~AudioInstrument();
  AudioInstrument(const AudioInstrument&) = delete;
  AudioInstrument& operator=(const AudioInstrument&) = delete;

  virtual NoteGenerator* getFreeGenerator();
  virtual void calcMaster(int N, int quality);
  virtual int getUnisono() { return 1; }
  virtual int getUnisonoDelay() { return 0; }
  virtual float getUnisonoPan() { return 0.0f; }
  virtual float getUnisonoDetune() { return 0.0f; }
  virtual bool isAutoPlay() { return false; }
  virtual void runAutoPlay(int N);
  virtual float getLoad() { return 1.0f; }

  // Builds the bank of n programs and the compare buffer from the edit program's shape.
  void createBank(int n);
  void loadProgramFromBank(int index);

  AudioProgram* getProgram() { return program.get(); }
  AudioProgram* getCompareProgram() { return compareProgram.get(); }
  AudioBank* getBank() { return bank.get(); }
  float* getOutBuffer() { return outBuffer.data(); }
  int getMaxBufferLen() const { return maxBufferLen; }
  int getChannels() const { return channels; }
  float getSampleRate() const { return sampleRate; }
  AudioTime* getTime() { return time; }
  int getNumGenerators() const { return static_cast<int>(generators.size()); }
  NoteGenerator* getGenerator(int i) { return generators[static_cast<size_t>(i)].get(); }

  std::unique_ptr<AudioProgram> program;         // the edit program: what the engine plays
  std::unique_ptr<AudioProgram> compareProgram;  // the rack's compare buffer
  std::shared_ptr<AudioBank> bank;  // shared when several instruments play one bank
  bool edited = false;
  int programIndex = 0;
  AudioGenerator* master = nullptr;  // owned by the subclass
  AutoPlayer* autoPlayer = nullptr;  // owned by its creator
  bool autoPlayReload = true;
  bool record = false;

 protected:
  // Subclasses fill the slots in their constructor.
  std::vector<std::unique_ptr<NoteGenerator>> generators;
  float sampleRate;
  int channels;
  int maxBufferLen;
  AudioTime* time;
  AlignedBuffer outBuffer;

 private:
  int generatorCursor = 0;
};
