/*
 * Gives an instrument its voice slots, its auto-player and master steps, and its programs. The
 * engine calls runAutoPlay() before it dispatches events and calcMaster() once the voices are
 * rendered. The program must be set before createBank(), which copies its shape.
 */
#include "engine/core/AudioInstrument.h"

#include <cassert>

AudioInstrument::AudioInstrument(int numGenerators, float sampleRate_, int channels_, int maxBufferLen_,
                                 AudioTime* time_)
    : generators(static_cast<size_t>(numGenerators)),
      sampleRate(sampleRate_),
      channels(channels_),
      maxBufferLen(maxBufferLen_),
      time(time_),
      outBuffer(static_cast<size_t>(channels_) * static_cast<size_t>(maxBufferLen_)) {}

AudioInstrument::~AudioInstrument() = default;

// Searches round robin, skipping empty slots; null when all are busy. The generator is not
// reserved: it counts as free until its init() sets busy.
NoteGenerator* AudioInstrument::getFreeGenerator() {
  const int n = getNumGenerators();
  for (int k = 0; k < n; ++k) {
    const int idx = (generatorCursor + k) % n;
    NoteGenerator* g = generators[static_cast<size_t>(idx)].get();
    if (g && !g->isBusy()) {
      generatorCursor = (idx + 1) % n;
      return g;
    }
  }
  return nullptr;
}

void AudioInstrument::calcMaster(int N, int quality) {
  if (master) master->calc(outBuffer.data(), static_cast<unsigned long>(N), quality);
}

void AudioInstrument::runAutoPlay(int N) {
  if (!autoPlayer) return;
  if (autoPlayReload) {
    // The pointer goes into the current program, so replacing program requires autoPlayReload to
    // be set again.
    autoPlayer->params = program->getNumParamGroups() > 2 ? &program->group(2) : nullptr;
    autoPlayer->updateFromParams(true);
  } else {
    autoPlayer->updateFromParams(false);
  }
  autoPlayer->perform(static_cast<unsigned long>(N));
  autoPlayReload = false;
}

void AudioInstrument::createBank(int n) {
  assert(program && "program");
  bank = std::make_unique<AudioBank>(n, *program);
  compareProgram = std::make_unique<AudioProgram>();
  compareProgram->initByCopy(*program);
  compareProgram->setName("default");
}

void AudioInstrument::loadProgramFromBank(int index) {
  assert(bank && index >= 0 && index < bank->getNumPrograms());
  // Copies values in place, so pointers to the program's groups stay valid.
  program->copyValues(bank->program(index));
  programIndex = index;
  edited = false;
}
