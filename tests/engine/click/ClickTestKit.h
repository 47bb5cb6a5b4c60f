/*
 * Runs the metronome in a test and gives back what it queued and how it sounded. ClickRig wires
 * clock, engine, instrument, click and recorder together; its render drives the engine in blocks
 * of 256 frames, and the instrument's runAutoPlay passes queued events on to the recorder. The
 * WAVE reader is separate and supplies frames to compare with the rendered output.
 */
#pragma once
// The click instrument as the audio manager builds it (two sample-player voices, the click group,
// release 0) on a real engine, with a recorder of the events the click queues; and a reader for
// the generated click sounds.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/click/AudioClick.h"
#include "engine/click/ClickParams.h"
#include "engine/perform/PerformTestKit.h"
#include "engine/sampler/SamplingInstrument.h"
#include "engine/sampler/SamplingParams.h"

namespace fenz::test {

// A PCM WAVE file as the tests read it: its format and its frames as floats (sample / 32768).
struct TestWave {
  bool ok = false;
  int format = 0, channels = 0, rate = 0, bits = 0;
  std::vector<float> frames;  // interleaved
  int64_t frameCount() const { return channels ? static_cast<int64_t>(frames.size()) / channels : 0; }
};

// ok stays false until a data chunk is read after a consistent 16-bit PCM fmt chunk, so callers
// must check it before using frames.
inline TestWave readTestWave(const std::string& path) {
  TestWave w;
  std::ifstream in(path, std::ios::binary);
  const std::vector<unsigned char> b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  auto u16 = [&](size_t at) { return static_cast<unsigned>(b[at] | (b[at + 1] << 8)); };
  auto u32 = [&](size_t at) { return static_cast<uint32_t>(u16(at) | (u16(at + 2) << 16)); };
  if (b.size() < 12 || std::memcmp(b.data(), "RIFF", 4) != 0 || std::memcmp(b.data() + 8, "WAVE", 4) != 0) return w;
  if (u32(4) != b.size() - 8) return w;
  bool haveFmt = false;
  for (size_t at = 12; at + 8 <= b.size();) {
    const uint32_t len = u32(at + 4);
    if (at + 8 + len > b.size()) return w;
    if (std::memcmp(b.data() + at, "fmt ", 4) == 0 && len >= 16) {
      w.format = static_cast<int>(u16(at + 8));
      w.channels = static_cast<int>(u16(at + 10));
      w.rate = static_cast<int>(u32(at + 12));
      w.bits = static_cast<int>(u16(at + 22));
      // Both derived fields must agree with the others: 44100 Hz stereo at 16 bits gives 44100 x 2
      // x 16 / 8 = 176400 bytes a second and 4 bytes a frame.
      haveFmt = u32(at + 16) == static_cast<uint32_t>(w.rate * w.channels * w.bits / 8) &&
                u16(at + 20) == static_cast<unsigned>(w.channels * w.bits / 8);
    } else if (std::memcmp(b.data() + at, "data", 4) == 0 && haveFmt && w.bits == 16) {
      for (size_t i = 0; i + 1 < len; i += 2)
        w.frames.push_back(static_cast<float>(static_cast<int16_t>(u16(at + 8 + i))) / 32768.0f);
      w.ok = w.format == 1;
    }
    // Chunks are padded to an even length that len does not count: a 5-byte chunk moves on by 8 +
    // 5 + 1 = 14.
    at += 8 + len + (len & 1);
  }
  return w;
}

inline std::string clickPath(int i) {
  const char* env = std::getenv("FENZ_RESOURCE_DIR");
  const std::string dir = env && *env ? env : FENZ_RESOURCE_DIR;
  return dir + "/Click" + std::to_string(i) + ".wav";
}

// The click instrument; its runAutoPlay hands what the click queued to a recorder.
class ClickInstrument : public SamplingInstrument {
 public:
  ClickInstrument(AudioEngine* engine_, AudioTime* time)
      : SamplingInstrument(2, 44100.0f, 2, 256, AudioClickInitParams, time), engine(engine_) {}
  // The count must be taken before the base call, which queues the notes, so that the recorder can
  // tell new events from earlier ones.
  void runAutoPlay(int N) override {
    const int before = engine->eventsInUse();
    SamplingInstrument::runAutoPlay(N);
    if (recorder) recorder->collect(*engine, before);
  }
  AudioEngine* engine;
  EventRecorder* recorder = nullptr;
};

struct ClickRig {
  // Queued times are rounded up to a multiple of raster: 22,050 becomes 22,080 at 64 and stays as
  // it is at 1.
  explicit ClickRig(int raster = 64)
      : engine(44100.0f, 2, 256, raster, 16), inst(&engine, &clock), click(&engine, &inst) {
    engine.addInstrument(1, &inst);
    inst.autoPlayer = &click;
    inst.recorder = &recorder;
    inst.getProgram()->group(0).param(sampler::kRelease).set(0.0f);
  }
  AudioParam& param(int i) { return inst.getProgram()->group(2).param(i); }
  void render(int blocks, std::vector<float>* rec = nullptr) {
    std::vector<short> pcm(512);
    std::vector<float> r(512);
    for (int b = 0; b < blocks; ++b) {
      engine.calc(pcm.data(), 256, rec ? r.data() : nullptr, 10);
      if (rec) rec->insert(rec->end(), r.begin(), r.end());
    }
  }
  AudioTime clock;
  AudioEngine engine;
  ClickInstrument inst;
  AudioClick click;
  EventRecorder recorder;
};

}  // namespace fenz::test
