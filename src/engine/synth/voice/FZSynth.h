#pragma once
// One voice of the synthesizer instrument: two table oscillators, a ladder filter, two LFOs and
// three envelopes. Once per control step (one event raster) it advances the modulators and
// computes thirteen control signals; the kernel runs them as ramps, sample by sample, and renders
// the block from them. All voices of an instrument share parameter group 0.

#include <cstdint>

#include "engine/core/AlignedBuffer.h"
#include "engine/core/AudioGenerator.h"
#include "engine/core/AudioParam.h"
#include "engine/synth/blocks/ADSREnvelope.h"
#include "engine/synth/blocks/LFO.h"
#include "engine/synth/blocks/VCF.h"
#include "engine/synth/blocks/VCO.h"
#include "engine/synth/kernel/FZControlSteps.h"
#include "engine/synth/kernel/FZSignalLayout.h"
#include "engine/synth/voice/AudioKnot.h"
#include "engine/synth/voice/FZSynthModulation.h"
#include "engine/synth/voice/FZSynthParams.h"
#include "engine/synth/voice/FZSynthTables.h"

class WaveTable;
namespace fzk {
class KernelBatch;
}

class FZSynth : public NoteGenerator {
 public:
  // Built once by the instrument: its rate, channel count (2), largest block, event raster,
  // program group 0 (filled by the first voice) and the four shared wave tables.
  FZSynth(float sampleRate, short channels, unsigned long maxBufferLen, unsigned long controlRaster,
          AudioParamGroup* group, WaveTable* osc1Table, WaveTable* osc2Table, WaveTable* lfo1Table,
          WaveTable* lfo2Table);

  void calc(float* buffer, unsigned long N, int quality) override;
  void init(float freq, int key, float glideFreq, int glideKey, float velocity, float pan, long long time) override;
  void update(float freq, int key, float velocity) override;
  void calcOff(float* buffer, unsigned long N, int quality) override;
  void startOffPhase() override;
  bool offPhaseFinished() const override;

  // Adds N frames of the voice to buffer (8 frames of each channel in turn). N is normally a
  // multiple of the control raster; a shorter tail (the engine's cancel fade asks for 128 frames
  // with a 256-frame raster) renders the first part of one more control step.
  void calcOnOff(float* buffer, unsigned long N, bool off, int quality);

  // The shared lookup tables, computed by the first voice.
  static float cfTable[fzsynth::kLookupSize];
  static float resTable[fzsynth::kLookupSize];
  static float cfTableOld[fzsynth::kLookupSize];
  static float pmodTable[fzsynth::kLookupSize];
  static bool tableInit;
  static void initTables();

  // Lets the voice queue its kernel work in the instrument's batch instead of rendering at once
  // (null: render at once). The batch must outlive the voice's use of it.
  void setKernelBatch(fzk::KernelBatch* batch) { kernelBatch = batch; }

  float param(int i) const;  // group 0 value, limited to 0..1
  const AudioKnot& signal(int i) const { return signals[i]; }
  // The control steps of the last block (fzk::kStepLen floats each) and whether they ramp.
  const float* controlSteps() const { return stepBuf.data(); }
  bool rampsSignals() const { return rampSignals; }
  int getControlRaster() const { return controlRaster; }
  int64_t getSampleCount() const { return sampleCount; }

  VCO osc1;
  VCO osc2;
  VCF filter;
  LFO lfo1;
  LFO lfo2;
  ADSREnvelope env1;  // amplitude: ends the note
  ADSREnvelope env2;  // filter
  ADSREnvelope env3;  // modulation
  uint32_t noiseSeed = 0;
  float normFreq = 0.0f;
  float expression = 0.0f;
  float glideRatio = 1.0f;
  float glideMultiplier = 1.0f;
  fzsynth::Ramp bend;
  float bendRange = 1.0f / 12.0f;  // octaves
  fzsynth::Ramp cutoff;

 private:
  bool changed(int i) const { return params->param(i).changed; }
  // Renders this voice's queued block before its kernel state or records change again.
  void finishQueuedKernel();
  void renderKernel(float* buffer, int passes);
  void setGlide(float fromFreq);
  void readBlockVars(fzsynth::BlockVars& b) const;
  float bendTarget() const;

  AudioKnot signals[fzk::kNumSignals];
  AlignedBuffer stepBuf;  // the control steps of one block, read by the kernel
  bool rampSignals = true;
  unsigned long maxBufferLen;
  float controlRate;
  int controlRaster;
  int64_t sampleCount = 0;
  fzk::KernelBatch* kernelBatch = nullptr;
  bool kernelPending = false;  // a block of this voice waits in kernelBatch
};
