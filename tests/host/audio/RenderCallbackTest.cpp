// The render callback: output buffers of any size cut into whole rasters, one raster rendered
// ahead for the rest; the sample clock; the loop-work hook. The same events must give the same
// sample stream however the output slices its buffers.

#include <gtest/gtest.h>

#include <random>

#include "host/audio/HostAudioTestKit.h"
#include "host/audio/RenderChunk.h"
#include "platform/audio_output/WavFileOutput.h"

namespace fenz::test {
namespace {

TEST(RenderChunks, ChoiceForWhatIsLeftOfABuffer) {
  struct Case {
    uint32_t left, raster, frames;
    bool ahead;
  };
  const Case cases[] = {
      {1024, 64, 256, false}, {256, 64, 256, false}, {300, 256, 256, false}, {255, 64, 192, false},
      {200, 64, 192, false},  {100, 64, 64, false},  {64, 64, 64, false},    {44, 64, 64, true},
      {1, 64, 64, true},      {200, 256, 256, true}, {255, 256, 256, true},  {1, 256, 256, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.left << " frames left, raster " << c.raster);
    const RenderChunk k = chooseRenderChunk(c.left, c.raster);
    EXPECT_EQ(k.frames, c.frames);
    EXPECT_EQ(k.intoHangOver, c.ahead);
  }
}

// The blocks the engine rendered for each buffer and the frames left waiting after it.
TEST(RenderChunks, BlocksAndWaitingFramesPerBuffer) {
  struct Buffer {
    uint32_t frames;
    std::vector<int> blocks;
    uint32_t waiting;
  };
  struct Case {
    int raster;
    std::vector<Buffer> buffers;
  };
  const Case cases[] = {
      {64, {{300, {256, 64}, 20}, {20, {}, 0}}},
      {64, {{300, {256, 64}, 20}, {30, {64}, 54}}},  // the next buffer begins with the 20 waiting
      {64, {{100, {64, 64}, 28}}},
      {256, {{200, {256}, 56}, {40, {}, 16}}},
      {256, {{512, {256, 256}, 0}}},
      {64, {{1, {64}, 63}, {62, {}, 1}, {2, {64}, 63}}},
  };
  for (const Case& c : cases) {
    RigOptions o;
    o.raster = c.raster;
    HostRig rig(o);
    ASSERT_TRUE(rig.started);
    uint64_t out = 0;
    for (const Buffer& b : c.buffers) {
      SCOPED_TRACE(testing::Message() << "raster " << c.raster << ", buffer of " << b.frames << " after " << out);
      const int before = rig.synth.blockCount;
      rig.step(b.frames);
      out += b.frames;
      std::vector<int> blocks = rig.synth.blockSizes();
      blocks.erase(blocks.begin(), blocks.begin() + before);
      EXPECT_EQ(blocks, b.blocks);
      EXPECT_EQ(rig.manager->framesWaiting(), b.waiting);
      // The clock counts what the engine rendered, the frames waiting included.
      EXPECT_EQ(rig.manager->currentSampleTime(), static_cast<int64_t>(out + b.waiting));
      EXPECT_EQ(rig.manager->currentSampleTime(), rig.engine->getTime());
    }
  }
}

// The events of one short performance: stub notes on and off the raster, the tape playing a
// sample loaded from a file, and the metronome.
struct Performance {
  static constexpr uint64_t kFrames = 60000;

  static std::vector<int16_t> render(int raster, const std::function<uint32_t()>& nextBuffer,
                                     const std::string& tapeFile) {
    RigOptions o;
    o.raster = raster;
    HostRig rig(o);
    EXPECT_TRUE(rig.started);
    rig.manager->loadFile(tapeFile);
    EXPECT_GT(rig.manager->getSampleLength(), 0);
    rig.manager->startPlayback();
    rig.manager->startClick();
    const AudioEventRef a = rig.noteOn(1000, 60, 0.8f);
    const AudioEventRef b = rig.noteOn(7777, 64, 0.5f);
    rig.noteOff(20001, a);
    rig.noteOn(33333, 67, 1.0f);
    rig.noteOff(40000, b);
    std::vector<int16_t> stream;
    stream.reserve(kFrames * 2 + 2048);
    uint64_t done = 0;
    while (done < kFrames) {
      const uint32_t n = std::min<uint64_t>(nextBuffer(), kFrames - done);
      rig.step(n, &stream);
      done += n;
    }
    return stream;
  }
};

TEST(RenderSlicing, OutputDoesNotDependOnHowTheHostSlicesBuffers) {
  TempDir dir;
  const std::string tapeFile = dir.file("tape.wav");
  ASSERT_EQ(writeSoundFile(tapeFile, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 44100, 2, 30000,
                           [](int64_t i, int c) { return std::sin(0.01f * static_cast<float>(i) * (c + 1)) * 0.3f; }),
            "");
  for (int raster : {64, 256}) {
    SCOPED_TRACE(testing::Message() << "raster " << raster);
    const std::vector<int16_t> reference = Performance::render(
        raster, [] { return 512u; }, tapeFile);
    ASSERT_EQ(reference.size(), Performance::kFrames * 2);
    // The reference holds every part of the performance: the click and tape from the start, the
    // notes later (the tape is over by then).
    auto loud = [&](uint64_t from, uint64_t to) {
      int peak = 0;
      for (uint64_t i = from * 2; i < to * 2; ++i) peak = std::max(peak, std::abs(int(reference[i])));
      return peak;
    };
    EXPECT_GT(loud(0, 900), 1000);
    EXPECT_GT(loud(31000, 33000), 1000);  // the note at 7777 still sounding after the tape

    for (uint32_t size : {300u, 100u, 1u}) {
      SCOPED_TRACE(testing::Message() << "buffers of " << size);
      const std::vector<int16_t> s = Performance::render(
          raster, [size] { return size; }, tapeFile);
      ASSERT_EQ(s.size(), reference.size());
      EXPECT_TRUE(s == reference) << "first difference at sample "
                                  << (std::mismatch(s.begin(), s.end(), reference.begin()).first - s.begin());
    }
    std::mt19937 random(20240601u + static_cast<unsigned>(raster));
    std::uniform_int_distribution<uint32_t> size(1, 1024);
    const std::vector<int16_t> s = Performance::render(
        raster, [&] { return size(random); }, tapeFile);
    ASSERT_EQ(s.size(), reference.size());
    EXPECT_TRUE(s == reference) << "random sizes: first difference at sample "
                                << (std::mismatch(s.begin(), s.end(), reference.begin()).first - s.begin());
  }
}

// The loop-work hook: once per callback, before the engine renders.
struct HookCount {
  int calls = 0;
  int64_t clockAtCall[8] = {};
};

void countHook(void* context) {
  auto* h = static_cast<HookCount*>(context);
  if (h->calls < 8) h->clockAtCall[h->calls] = AudioManager::sharedManager()->currentSampleTime();
  ++h->calls;
}

TEST(RenderCallback, LoopWorkRunsOncePerCallbackBeforeTheRender) {
  HookCount count;
  RigOptions o;
  o.loopWork = countHook;
  o.loopWorkContext = &count;
  HostRig rig(o);
  rig.step(300);
  rig.step(20);  // served from the frames waiting: no render, but still a callback
  rig.step(512);
  EXPECT_EQ(count.calls, 3);
  EXPECT_EQ(count.clockAtCall[0], 0);
  EXPECT_EQ(count.clockAtCall[1], 320);
  EXPECT_EQ(count.clockAtCall[2], 320);
}

TEST(RenderCallback, WithoutLoadControlEveryBlockRendersAtFullQuality) {
  HostRig rig;
  rig.run(44100, 333);
  ASSERT_GT(rig.synth.blockCount, 100);
  for (int i = 0; i < rig.synth.blockCount && i < StubSynth::kLogLen; ++i)
    ASSERT_EQ(rig.synth.blocks[static_cast<size_t>(i)].quality, 10) << i;
  EXPECT_FALSE(rig.manager->governor().started());
}

// A WAVE-file output renders the manager as fast as it can: the headless renderer's case.
TEST(RenderCallback, RendersIntoAWaveFileOutput) {
  TempDir dir;
  AudioManagerOptions mo;
  mo.resourceDir = resourceDir();
  AudioManager& m = AudioManager::create(1.0f, 8, 64, false, mo);
  m.startClick();
  auto out = std::make_unique<WavFileOutput>(dir.file("out.wav"), WavFileOutput::Options{300, 44100});
  WavFileOutput* wav = out.get();
  ASSERT_TRUE(m.startAudio(nullptr, nullptr, std::move(out)));
  wav->waitUntilDone();
  std::string error;
  EXPECT_TRUE(wav->finish(&error)) << error;
  EXPECT_EQ(m.currentSampleTime(), 44100 + static_cast<int64_t>(m.framesWaiting()));
  AudioManager::destroy();
  SF_INFO info{};
  const std::vector<int16_t> got = readShorts(dir.file("out.wav"), &info);
  EXPECT_EQ(info.frames, 44100);
  int peak = 0;
  for (int16_t v : got) peak = std::max(peak, std::abs(int(v)));
  EXPECT_GT(peak, 1000);  // two clicks at 120 BPM
}

}  // namespace
}  // namespace fenz::test
