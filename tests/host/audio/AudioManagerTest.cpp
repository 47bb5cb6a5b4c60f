// Building the audio host: the engine and its two sample players, the click samples, the empty
// tape, the stream format, the shared objects and the start of output.

#include <gtest/gtest.h>

#include <cmath>

#include "engine/click/AudioClick.h"
#include "engine/sampler/SamplingInstrument.h"
#include "engine/sampler/SamplingParams.h"
#include "host/audio/HostAudioTestKit.h"

namespace fenz::test {
namespace {

// Goes through create and destroy, the pair that sets and clears the shared manager, while the
// other tests in this file build a local one. The log is opened first because the lines checked at
// the end are written while the manager is being built.
TEST(AudioManagerSetUp, BuildsTheEngineWithClickAndTapePlayer) {
  TestLog log;
  AudioManagerOptions o;
  o.resourceDir = resourceDir();
  AudioManager& m = AudioManager::create(60.0f, 128, 256, true, o);
  EXPECT_EQ(AudioManager::sharedManager(), &m);

  AudioEngine* e = m.getEngine();
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->getMaxVoices(), 128);
  EXPECT_EQ(e->getEventRaster(), 256);
  EXPECT_EQ(e->getMaxBufferLen(), 256);
  EXPECT_EQ(m.getEventRaster(), 256);
  EXPECT_EQ(e->getInstrument(0), nullptr);  // the rack's synthesizer goes there
  EXPECT_EQ(e->getInstrument(m.clickInstrumentIdx()), m.getClickInstrument());
  EXPECT_EQ(e->getInstrument(m.playbackInstrumentIdx()), m.getPlaybackInstrument());
  EXPECT_EQ(m.clickInstrumentIdx(), 1);
  EXPECT_EQ(m.playbackInstrumentIdx(), 2);

  // The tape player: three voices, release 0.45, sample 0 the tape with nothing on it yet.
  SamplingInstrument* tapePlayer = m.getPlaybackInstrument();
  EXPECT_EQ(tapePlayer->getNumGenerators(), 3);
  EXPECT_FLOAT_EQ(tapePlayer->getProgram()->group(0).param(sampler::kRelease).value, 0.45f);
  // Pointer equality: the player reads the tape's own storage, not a copy. The sample's length and
  // end therefore carry how much of the tape is filled, and both are 0 here.
  EXPECT_EQ(tapePlayer->samples[0].data, m.getSampleBuffer());
  EXPECT_EQ(tapePlayer->samples[0].length, 0);
  EXPECT_EQ(tapePlayer->samples[0].end, 0);
  EXPECT_EQ(m.getSampleLength(), 0);
  EXPECT_FLOAT_EQ(m.getMaximumSampleSeconds(), 60.0f);
  // Capacity counts frames, not floats: 60 s * 44100 frames per second = 2646000.
  EXPECT_EQ(m.tape().getMaxSamples(), 2646000);
  // A fresh tape is silence, not whatever the allocator left there.
  const float* tape = m.getSampleBuffer();
  bool silent = true;
  // The tape holds two interleaved floats per frame, so 5292000 in all. The odd stride of 997
  // alternates between left and right and keeps this to 5308 reads. The last one lands on index
  // 5291079, so the final float gets its own check below.
  for (int64_t i = 0; i < 2646000 * 2; i += 997) silent = silent && tape[i] == 0.0f;
  EXPECT_TRUE(silent && tape[2646000 * 2 - 1] == 0.0f);

  // The click: two voices, release 0, its group, its metronome, the two generated samples.
  SamplingInstrument* click = m.getClickInstrument();
  EXPECT_EQ(click->getNumGenerators(), 2);
  EXPECT_EQ(click->getProgram()->group(0).param(sampler::kRelease).value, 0.0f);
  EXPECT_EQ(click->autoPlayer, m.getClick());
  EXPECT_GT(click->getProgram()->group(2).getNumParams(), 0);
  for (int s = 0; s < 2; ++s) {
    SCOPED_TRACE(s);
    const Sample& smp = click->samples[s];
    EXPECT_GT(smp.length, 0);
    EXPECT_LE(smp.length, AudioManager::kClickSampleFrames);
    EXPECT_EQ(smp.start, 0);
    EXPECT_EQ(smp.end, smp.length);
    EXPECT_EQ(smp.channels, 2);
  }
  EXPECT_FALSE(m.inClick());
  EXPECT_EQ(m.getClickMode(), 0);
  EXPECT_FALSE(m.inPlayback());
  EXPECT_FALSE(m.isRecording());
  EXPECT_FALSE(m.isInBackgroundSave());
  EXPECT_FALSE(m.didLoadSamples());

  // Before output starts the clock stands at 0.
  EXPECT_EQ(m.currentSampleTime(), 0);
  // The shared manager is static state that would outlive this test. StreamFormatAndSharedLock
  // expects sharedManager() to be null, so it has to be cleared here.
  AudioManager::destroy();
  EXPECT_EQ(AudioManager::sharedManager(), nullptr);

  const std::string text = log.text();
  // Matched as substrings, column padding included: a change in the log's spacing fails this as
  // surely as a changed value.
  for (const char* line : {"START Init Audio Manager:", "...max rec secs:        60.00", "...max voices:          128",
                           "...cntrl/event raster:  256", "END Init Audio Manager"})
    EXPECT_NE(text.find(line), std::string::npos) << line;
}

TEST(AudioManagerSetUp, StreamFormatAndSharedLock) {
  AudioManager m(30.0f, 16, 64, false);
  const AudioStreamFormat* f = m.defaultAudioFormat();
  EXPECT_EQ(f->sampleRate, 44100.0);
  EXPECT_EQ(f->formatFlags, 12u);
  // The sizes follow from each other: 2 channels * 16 bits = 4 bytes per frame, and with one frame
  // per packet a packet is 4 bytes too.
  EXPECT_EQ(f->bytesPerPacket, 4u);
  EXPECT_EQ(f->framesPerPacket, 1u);
  EXPECT_EQ(f->bytesPerFrame, 4u);
  EXPECT_EQ(f->channelsPerFrame, 2u);
  EXPECT_EQ(f->bitsPerChannel, 16u);
  EXPECT_EQ(f->reserved, 0u);
  EXPECT_EQ(m.getSampleRate(), 44100.0f);
  EXPECT_EQ(m.getChannels(), 2);
  // Both calls must give the same mutex. Threads that each fetch the lock through this accessor
  // exclude one another only if it is one object.
  EXPECT_EQ(&AudioManager::getLock(), &AudioManager::getLock());
  // A manager that is not the shared one leaves the accessor alone.
  EXPECT_EQ(AudioManager::sharedManager(), nullptr);
}

TEST(AudioManagerSetUp, TapeCapacityFromSeconds) {
  struct Case {
    float seconds;
    int64_t frames;
  };
  // Ordinary lengths are seconds * 44100, so 0.5 s gives 22050 frames. Zero, negative and NaN
  // lengths must all give an empty tape. NaN needs its own case because every ordered comparison
  // with it is false, so a plain "less than zero" test would let it through.
  for (const Case c :
       {Case{30.0f, 1323000}, Case{120.0f, 5292000}, Case{0.5f, 22050}, Case{0.0f, 0}, Case{-3.0f, 0}, Case{NAN, 0}}) {
    SCOPED_TRACE(c.seconds);
    AudioManager m(c.seconds, 4, 64, false);
    EXPECT_EQ(m.tape().getMaxSamples(), c.frames);
  }
}

TEST(AudioManagerSetUp, MissingClickSamplesLeaveASilentClick) {
  TestLog log;
  TempDir empty;
  AudioManagerOptions o;
  // An existing but empty folder makes opening the click files fail. The constructor must still
  // finish, leaving both samples at length 0 and the failure in the log.
  o.resourceDir = empty.path();
  AudioManager m(1.0f, 4, 64, false, o);
  EXPECT_EQ(m.getClickInstrument()->samples[0].length, 0);
  EXPECT_EQ(m.getClickInstrument()->samples[1].length, 0);
  EXPECT_TRUE(log.has("ExtAudioFileOpenURL returns"));
}

TEST(AudioManagerSetUp, StartAudioWithSettingsFallsBackToTheNullOutput) {
  TestLog log;
  AudioManager m(1.0f, 4, 64, false);
  AudioOutputSettings s;
  // Asking for the null backend by name lets the test run on a machine with no sound device.
  s.api = "null";
  ASSERT_TRUE(m.startAudio(nullptr, nullptr, s));
  ASSERT_NE(m.getOutput(), nullptr);
  EXPECT_EQ(m.getOutput()->info().backend, "null");
  EXPECT_TRUE(m.getOutput()->isRunning());
  EXPECT_TRUE(log.has("Sample Rate: 44100.00 Hz"));
  EXPECT_TRUE(log.has("Channels: 2"));
  // Output starts once.
  EXPECT_FALSE(m.startAudio(nullptr, nullptr, s));
  m.stopAudio();
  // Stopping ends rendering but keeps the output object, so getOutput() can still be asked for its
  // state.
  EXPECT_FALSE(m.getOutput()->isRunning());
}

// An output that cannot open.
class BrokenOutput final : public AudioOutput {
 public:
  // Reports failure both ways, by text and by return value; the text is optional, hence the null
  // check. The other overrides answer as an output that was never opened.
  bool open(AudioRenderer&, std::string* error) override {
    if (error) *error = "no such device";
    return false;
  }
  bool start(std::string*) override { return false; }
  void stop() override {}
  void close() override {}
  bool isOpen() const override { return false; }
  bool isRunning() const override { return false; }
  AudioOutputInfo info() const override { return {}; }
};

TEST(AudioManagerSetUp, AnOutputThatDoesNotOpenIsOneLogLineAndNoSound) {
  TestLog log;
  AudioManager m(1.0f, 4, 64, false);
  // The manager takes ownership of the output, and after the failed open it must not keep it:
  // getOutput() is null below. With nothing rendering, the clock stays at 0.
  EXPECT_FALSE(m.startAudio(nullptr, nullptr, std::make_unique<BrokenOutput>()));
  EXPECT_TRUE(log.has("AudioComponentInstanceNew fails!"));
  EXPECT_EQ(m.getOutput(), nullptr);
  EXPECT_EQ(m.currentSampleTime(), 0);
  // The engine still takes events.
  std::lock_guard<std::mutex> g(AudioManager::getLock());
  // Queued under the engine lock, as events are elsewhere in these tests. The guard is declared
  // after the manager, so it is released before the manager is destroyed.
  EXPECT_TRUE(m.getEngine()->putOnEvent(0, 0, 0, 1.0f, 1.0f, 0.5f, m.getPlaybackInstrument()));
}

}  // namespace
}  // namespace fenz::test
