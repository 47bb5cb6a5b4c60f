#pragma once
// One program of a bank played as the rack plays it: the keyboard performer with the arpeggiator
// as the instrument's auto-player, 10 sounding voices, raster 64, the engine's 16-bit output
// collected as interleaved stereo. The sound-design tools render through it.

#include <vector>

#include "engine/core/AudioEngine.h"
#include "engine/perform/ArpParams.h"
#include "engine/perform/AudioArpeggiator.h"
#include "engine/perform/AudioPerformer.h"
#include "engine/synth/instrument/FZInstrument.h"
#include "engine/synth/waves/WaveStore.h"

namespace fenz {

class ProgramPlayer {
 public:
  static constexpr int kBlock = 256;
  static constexpr float kRate = 44100.0f;

  ProgramPlayer(const WaveStore& waves, const AudioBank& bank, int program)
      : engine(kRate, 2, kBlock, 64, 128),
        synth(128, kRate, 2, kBlock, 64, &clock, &waves, AudioArpeggiatorInitParams),
        keys(&engine, &synth, 0, 128),
        transposer(&engine, &synth, 0, 128),
        arp(&engine, &keys, &transposer) {
    engine.addInstrument(0, &synth);
    engine.setMaxVoicesActive(10);
    synth.autoPlayer = &arp;
    synth.getBank()->program(program).copyValues(bank.program(program));
    synth.loadProgramFromBank(program);
  }
  ~ProgramPlayer() { synth.autoPlayer = nullptr; }
  ProgramPlayer(const ProgramPlayer&) = delete;
  ProgramPlayer& operator=(const ProgramPlayer&) = delete;

  void keyOn(short key, float velocity) { keys.keyOn(engine.getTime(), key, velocity); }
  void keyOff(short key) { keys.keyOff(engine.getTime(), key); }
  // Renders about `seconds` (whole blocks) and appends it to pcm.
  void render(double seconds) {
    const long blocks = static_cast<long>(seconds * kRate / kBlock + 0.5);
    short out[2 * kBlock];
    for (long b = 0; b < blocks; ++b) {
      engine.calc(out, kBlock, nullptr, 10);
      pcm.insert(pcm.end(), out, out + 2 * kBlock);
    }
  }
  size_t frames() const { return pcm.size() / 2; }

  std::vector<short> pcm;  // interleaved left, right

 private:
  AudioTime clock;
  AudioEngine engine;
  FZInstrument synth;
  AudioPerformer keys, transposer;
  AudioArpeggiator arp;
};

}  // namespace fenz
