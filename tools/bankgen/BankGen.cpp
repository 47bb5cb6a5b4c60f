// Builds the factory bank "DefaultBank0" from its readable sources (resources/bank/*.txt):
// programs shaped like the synthesizer instrument's, each starting from its initial program,
// written in the bank-file format. Run by the build; fails with the first fault of the sources.
//
//   fenz_bankgen <output file> <source file>...

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/AudioTime.h"
#include "engine/perform/ArpParams.h"
#include "engine/synth/instrument/FZBankSource.h"
#include "engine/synth/instrument/FZInstrument.h"
#include "engine/synth/waves/WaveStore.h"

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: %s <output file> <source file>...\n", argv[0]);
    return 2;
  }
  std::vector<FZBankSource> sources;
  for (int i = 2; i < argc; ++i) {
    std::ifstream in(argv[i], std::ios::binary);
    if (!in) {
      std::fprintf(stderr, "fenz_bankgen: cannot read %s\n", argv[i]);
      return 1;
    }
    std::ostringstream text;
    text << in.rdbuf();
    sources.push_back({argv[i], text.str()});
  }

  // The program shape needs no sound: silent waves do.
  WaveStore waves;
  AudioTime clock;
  FZInstrument synth(1, 44100.0f, 2, 256, 64, &clock, &waves, AudioArpeggiatorInitParams);
  const FZBankBuildResult r = FZBuildBankFromSources(*synth.getBank(), *synth.getProgram(), FZInstrument::kNumBanks,
                                                     FZInstrument::kProgramsPerBank, sources);
  if (!r.ok) {
    std::fprintf(stderr, "fenz_bankgen: %s\n", r.error.c_str());
    return 1;
  }
  std::string error;
  if (!synth.getBank()->save(argv[1], &error)) {
    std::fprintf(stderr, "fenz_bankgen: cannot write %s: %s\n", argv[1], error.c_str());
    return 1;
  }
  std::printf("fenz_bankgen: %d programs in %s (banks:", synth.getBank()->getNumPrograms(), argv[1]);
  for (size_t b = 0; b < r.titles.size(); ++b) std::printf(" %zu \"%s\"", b, r.titles[b].c_str());
  std::printf(")\n");
  return 0;
}
