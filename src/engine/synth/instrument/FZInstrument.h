#pragma once
// The synthesizer instrument of engine slot 0: a fixed set of FZSynth voices sharing program
// group 0, the five wave tables they and the chorus read, the bank of 224 programs (seven banks
// of 32) and the master chain every rendered block passes through. Built once at start-up on the
// thread that prepares the engine; everything after construction runs on the render thread.

#include <memory>

#include "engine/core/AudioInstrument.h"
#include "engine/synth/kernel/FZKernelBatch.h"
#include "engine/synth/master/FZMaster.h"
#include "engine/synth/waves/WaveTable.h"

class WaveStore;

class FZInstrument : public AudioInstrument {
 public:
  static constexpr int kNumPrograms = 224;
  static constexpr int kNumBanks = 7;
  static constexpr int kProgramsPerBank = 32;
  static constexpr int kChorusWave = 2;
  static constexpr const char* kAutoplayGroupName = "FenzAutoplayParamGroup";

  // numGenerators voices (the engine's 128), the engine's rate, channel count, largest block and
  // event raster; time is the instrument's clock (the arpeggiator drives it, the delay reads it);
  // waves holds the twenty wave files and must outlive the instrument; initAutoPlayParams fills
  // group 2 (the arpeggiator's AudioArpeggiatorInitParams), or null for an empty group.
  FZInstrument(int numGenerators, float sampleRate, short channels, unsigned long maxBufferLen,
               unsigned long eventRaster, AudioTime* time, const WaveStore* waves,
               void (*initAutoPlayParams)(AudioParamGroup*));
  ~FZInstrument() override;

  // Unison, read from the edit program at every call. Values are limited to 0..1 first, so a
  // damaged program cannot ask for more than four voices per key or a negative spread.
  int getUnisono() override;          // 1 .. 4 voices per key
  int getUnisonoDelay() override;     // 0 .. 1000 frames, in steps of 100
  float getUnisonoPan() override;     // 0 .. 1 in steps of 0.1
  float getUnisonoDetune() override;  // 0 .. 0.01 in steps of 0.001
  // The arpeggiator is on; false when group 2 is empty.
  bool isAutoPlay() override;
  // Renders the voices' queued kernels, then the master chain.
  void calcMaster(int N, int quality) override;
  // Renders what the voices have queued into the output buffer (calcMaster does it first).
  void finishVoices() { kernelBatch->flush(); }

  FZMaster* getMaster() { return fzMaster.get(); }
  WaveTable& waveTable(int i) { return *tables[i]; }  // 0..4: oscillators 1, 2, LFOs 1, 2, chorus

 private:
  std::unique_ptr<WaveTable> tables[5];
  std::unique_ptr<FZMaster> fzMaster;
  std::unique_ptr<fzk::KernelBatch> kernelBatch;  // the voices' blocks, rendered side by side
};

// The unison queries as pure functions of a group 0 value (single precision as written: the
// default detune 0.7 gives 7 steps, where double precision would give 6).
int FZUnisonoVoices(float unisono);
float FZUnisonoDetune(float detune);
int FZUnisonoDelay(float delay);
float FZUnisonoPan(float pan);
