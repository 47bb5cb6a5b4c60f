// Checks every distinct program of a bank (by default the factory bank the build made) before a
// bank change is committed: C4 held, a C major chord, C2 and C6, each held 2 s as the rack plays
// them. Prints one line per sound (offsets while held, level against the median, peak, the
// fundamental of C4, release time) and then every limit a sound breaks. Exits 1 when one does.
//
//   fenz_bankcheck [--bank FILE] [--threads N]

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "SoundCheck.h"
#include "common/FenzLog.h"
#include "common/FenzText.h"
#include "engine/perform/ArpParams.h"
#include "engine/synth/instrument/FZInstrument.h"

using namespace fenz::soundcheck;

namespace {

int usage(const char* self) {
  std::fprintf(stderr, "usage: %s [--bank FILE] [--threads N]\n", self);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  std::string bankPath = waveResourceDir(FENZ_RESOURCE_DIR) + "/DefaultBank0";
  int threads = static_cast<int>(std::min(8u, std::max(1u, std::thread::hardware_concurrency())));
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--bank" && i + 1 < argc) {
      bankPath = argv[++i];
    } else if (a == "--threads" && i + 1 < argc) {
      threads = std::atoi(argv[++i]);
      if (threads < 1) return usage(argv[0]);
    } else {
      return usage(argv[0]);
    }
  }

  FenzLogStartConsole();  // what the bank reader logs reaches the terminal
  WaveStore waves;
  const std::string waveDir = waveResourceDir(FENZ_RESOURCE_DIR);
  const WaveLoadResult w = waves.loadFromDir(waveDir);
  if (!w.ok()) {
    std::fprintf(stderr, "fenz_bankcheck: cannot read the wave files in %s:\n%s", waveDir.c_str(), w.message.c_str());
    return 1;
  }
  AudioTime clock;
  FZInstrument holder(1, 44100.0f, 2, 256, 64, &clock, &waves, AudioArpeggiatorInitParams);
  const int declared = holder.getBank()->load(bankPath.c_str(), 0);
  if (declared <= 0) {
    std::fprintf(stderr, "fenz_bankcheck: no program can be read from %s\n", bankPath.c_str());
    return 1;
  }

  const SoundLimits limits;
  const std::vector<int> programs = distinctPrograms(*holder.getBank(), declared);
  std::vector<SoundReport> reports = measurePrograms(waves, *holder.getBank(), programs, CheckPlan{}, limits, threads);
  placeAgainstMedian(reports);

  std::printf("%-4s %-24s %7s %7s %7s %7s %7s %6s %6s %6s %8s %6s %5s %5s\n", "#", "name", "offC4", "offCh", "offC2",
              "offC6", "rmsC4", "dB", "chPk", "peak", "C4 Hz", "cents", "clar", "tail");
  int failing = 0;
  std::string faultLines;
  for (const SoundReport& r : reports) {
    std::printf("%-4d %-24s %+7.4f %+7.4f %+7.4f %+7.4f %7.4f %+6.1f %6.3f %6.3f %8.2f %+6.0f %5.2f %5.1f\n", r.program,
                FenzPrintable(r.name).c_str(), r.offsetNote, r.offsetChord, r.offsetLow, r.offsetHigh, r.level,
                r.dbFromMedian, r.peakChord, r.peak, r.pitch.hz, r.cents, r.pitch.clarity, r.tailSeconds);
    const std::vector<std::string> faults = judge(r, limits);
    if (faults.empty()) continue;
    ++failing;
    faultLines += std::to_string(r.program) + " " + FenzPrintable(r.name) + ":";
    for (size_t i = 0; i < faults.size(); ++i) faultLines += (i ? ", " : " ") + faults[i];
    faultLines += "\n";
  }
  if (failing) {
    std::printf("\n%s", faultLines.c_str());
    std::printf("fenz_bankcheck: %d of %zu sounds break a limit (%s)\n", failing, reports.size(), bankPath.c_str());
    return 1;
  }
  std::printf("fenz_bankcheck: all %zu sounds pass (%s)\n", reports.size(), bankPath.c_str());
  return 0;
}
