/*
 * Assembles the instrument around one edit program with three parameter groups: group 0 for the
 * voices, group 1 for the master chain and group 2 for the arpeggiator. The voices share their
 * group and wave tables and queue their rendering in one kernel batch, which has to be flushed
 * before the master chain runs. The unison queries read group 0 and convert the values through the
 * free functions.
 */
#include "engine/synth/instrument/FZInstrument.h"

#include <cassert>

#include "engine/bank/BankMigrate.h"
#include "engine/perform/ArpParams.h"
#include "engine/synth/blocks/ParamRange.h"
#include "engine/synth/voice/FZSynth.h"
#include "engine/synth/voice/FZSynthParams.h"
#include "engine/synth/waves/WaveLayout.h"

namespace {
enum Table { kOsc1 = 0, kOsc2, kLfo1, kLfo2, kChorus };

// Truncation of a value scaled by ten, in float: (int)(v × 10).
int tenths(float v) {
  return static_cast<int>(clampUnit(v) * 10.0f);
}
}  // namespace

int FZUnisonoVoices(float unisono) {
  // The extra 0.01 keeps rounding from losing a step: 2/3 gives about 3.01, which truncates to 3
  // voices.
  const int n = static_cast<int>(clampUnit(unisono) * 3.0f + 1.01f);
  return n < 1 ? 1 : (n > 4 ? 4 : n);
}
float FZUnisonoDetune(float detune) {
  return static_cast<float>(tenths(detune)) * 0.001f;
}
int FZUnisonoDelay(float delay) {
  // A delay of 0.35 truncates to 3 tenths and gives 300 frames.
  return tenths(delay) * 100;
}
float FZUnisonoPan(float pan) {
  return static_cast<float>(tenths(pan)) * 0.1f;
}

FZInstrument::FZInstrument(int numGenerators, float sampleRate_, short channels_, unsigned long maxBufferLen_,
                           unsigned long eventRaster, AudioTime* time_, const WaveStore* waves,
                           void (*initAutoPlayParams)(AudioParamGroup*))
    : AudioInstrument(numGenerators, sampleRate_, channels_, static_cast<int>(maxBufferLen_), time_) {
  assert(waves != nullptr && "waves != NULL");
  program = std::make_unique<AudioProgram>();
  program->allocateGroups(3);
  program->setName("default");

  tables[kOsc1] = std::make_unique<WaveTable>(waves, FZSubTableCount, FZSubTabLength);
  tables[kOsc2] = std::make_unique<WaveTable>(waves, FZSubTableCount, FZSubTabLength);
  tables[kLfo1] = std::make_unique<WaveTable>(waves, 1, FZSubTabLength);
  tables[kLfo2] = std::make_unique<WaveTable>(waves, 1, FZSubTabLength);
  // Made before the loop because each voice is handed its address. It receives the output buffer's
  // address and size as they are now, so that buffer must not be reallocated afterwards.
  kernelBatch = std::make_unique<fzk::KernelBatch>(numGenerators, outBuffer.data(), outBuffer.size());
  for (int i = 0; i < numGenerators; ++i) {
    auto voice =
        std::make_unique<FZSynth>(sampleRate_, channels_, maxBufferLen_, eventRaster, &program->group(0),
                                  tables[kOsc1].get(), tables[kOsc2].get(), tables[kLfo1].get(), tables[kLfo2].get());
    voice->setKernelBatch(kernelBatch.get());
    generators[static_cast<size_t>(i)] = std::move(voice);
  }
  // Without voices nobody fills group 0; a program still has its shape.
  if (!program->group(0).isInitialised()) fzsynth::fillParamGroup(program->group(0));

  tables[kChorus] = std::make_unique<WaveTable>(waves, 1, FZSubTabLength);
  tables[kChorus]->selectWave(kChorusWave);
  fzMaster = std::make_unique<FZMaster>(sampleRate_, channels_, maxBufferLen_, &program->group(1), time_,
                                        tables[kChorus].get());
  // The base class gets a plain pointer to the same object; fzMaster keeps the ownership.
  master = fzMaster.get();

  AudioParamGroup& autoplay = program->group(2);
  if (initAutoPlayParams) {
    initAutoPlayParams(&autoplay);
  } else {
    // A group with no parameters is what isAutoPlay reads as off.
    autoplay.allocate(0, kAutoplayGroupName);
    autoplay.setInitialised(true);
  }

  createBank(kNumPrograms);
  // createBank has to come first, since this line dereferences the bank it makes.
  bank->migrate = FZMigrateKV;
}

FZInstrument::~FZInstrument() = default;

int FZInstrument::getUnisono() {
  return FZUnisonoVoices(program->group(0).param(fzsynth::kUnisono).value);
}

int FZInstrument::getUnisonoDelay() {
  return FZUnisonoDelay(program->group(0).param(fzsynth::kUnisonoDelay).value);
}

float FZInstrument::getUnisonoPan() {
  return FZUnisonoPan(program->group(0).param(fzsynth::kUnisonoPan).value);
}

float FZInstrument::getUnisonoDetune() {
  return FZUnisonoDetune(program->group(0).param(fzsynth::kUnisonoDetune).value);
}

void FZInstrument::calcMaster(int N, int quality) {
  // The voices' blocks must be in the output buffer before the base class processes it; otherwise
  // their queued sound would miss the master chain.
  kernelBatch->flush();
  AudioInstrument::calcMaster(N, quality);
}

bool FZInstrument::isAutoPlay() {
  const AudioParamGroup& g = program->group(2);
  // The count is tested first so that the switch is not looked up in an empty group.
  return g.getNumParams() > 0 && arpSwitchIsOn(g.param(kArpOn).value);
}
