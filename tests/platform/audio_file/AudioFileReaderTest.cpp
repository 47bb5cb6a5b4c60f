/*
 * Checks that sound files of various shapes arrive as interleaved stereo floats at 44,100 Hz. Each
 * test writes its own file into a scratch folder, or takes a fixture that cannot be opened, and
 * reads it through one of two forms of readAudioFile: one fills the caller's buffer, the other
 * returns the samples itself. Both take a limit in frames, not samples, so buffers are twice that
 * long. Samples are 16-bit values over 32767, which puts the lowest one slightly below -1.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/audio_file/AudioFileReader.h"
#include "platform/support/TestAudio.h"

namespace fenz {
namespace {

using test::ScratchDir;
using test::writeSoundFile;

constexpr int kWav16 = SF_FORMAT_WAV | SF_FORMAT_PCM_16;

// Half of full scale, which the peak check on converted files relies on. The phase comes from the
// frame number, so no rounding error builds up along the file.
float sine(double hz, double rate, int64_t frame) {
  return 0.5f * float(std::sin(2 * M_PI * hz * double(frame) / rate));
}

// The buffer has room for 70000 frames and the file holds 65536. It is filled with 7.0, which no
// sample can reach, so a write past the end shows at index 131072.
TEST(AudioFileReader, MonoFileLoadsOnBothChannels) {
  ScratchDir dir;
  const std::string path = dir.file("mono.wav");
  // Every 16-bit value once, so the scaling is checked for all of them.
  std::vector<int16_t> all(65536);
  // Frame 0 holds -32768 and frame 65535 holds 32767, hence the f - 32768 in the expected value.
  for (size_t i = 0; i < all.size(); ++i) all[i] = static_cast<int16_t>(int(i) - 32768);
  ASSERT_EQ(test::writeShortsFile(path, 44100, 1, all), "");
  std::vector<float> buf(2 * 70000, 7.0f);
  AudioFileReadResult r = readAudioFile(path, buf.data(), 70000);
  ASSERT_TRUE(r.ok()) << r.error;
  ASSERT_EQ(r.frames, 65536);
  EXPECT_EQ(r.source.channels, 1);
  for (int64_t f = 0; f < r.frames; ++f) {
    const float expected = float(f - 32768) / 32767.0f;
    ASSERT_EQ(buf[size_t(2 * f)], expected) << "frame " << f;
    ASSERT_EQ(buf[size_t(2 * f + 1)], expected) << "frame " << f;
  }
  EXPECT_EQ(buf[2 * 65536], 7.0f) << "nothing is written past the frames read";
}

// Channels three and four sit at 30000 and -30000, far from the first two, so mixing them in or
// picking the wrong pair would change every frame. The source info still reports four channels
// although the samples are stereo.
TEST(AudioFileReader, MoreChannelsGiveTheFirstTwo) {
  ScratchDir dir;
  const std::string path = dir.file("quad.wav");
  std::vector<int16_t> frames;
  for (int f = 0; f < 1000; ++f)
    for (int16_t v : {int16_t(100 + f), int16_t(-200 - f), int16_t(30000), int16_t(-30000)}) frames.push_back(v);
  ASSERT_EQ(test::writeShortsFile(path, 44100, 4, frames), "");
  AudioFileData d = readAudioFile(path, 1000);
  ASSERT_TRUE(d.ok()) << d.error;
  ASSERT_EQ(d.frames, 1000);
  EXPECT_EQ(d.source.channels, 4);
  for (int f = 0; f < 1000; ++f) {
    ASSERT_EQ(d.samples[size_t(2 * f)], float(100 + f) / 32767.0f);
    ASSERT_EQ(d.samples[size_t(2 * f + 1)], float(-200 - f) / 32767.0f);
  }
}

// Other rates arrive at 44,100 Hz with the source's duration and pitch, each channel on its own.
TEST(AudioFileReader, OtherRatesAreConvertedKeepingLengthAndPitch) {
  // The expected length is frames * 44100 / rate to the nearest frame: 12345 frames at 32000 Hz
  // make 17012.95, so 17013.
  struct Case {
    int rate;
    int64_t frames;
    int64_t expected;
  };
  const Case cases[] = {
      {48000, 48000, 44100}, {96000, 24000, 11025}, {22050, 22050, 44100}, {8000, 8000, 44100}, {32000, 12345, 17013}};
  ScratchDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rate);
    const std::string path = dir.file("rate" + std::to_string(c.rate) + ".wav");
    // The channels carry different tones, so swapped or mixed channels show up as a wrong
    // frequency.
    ASSERT_EQ(writeSoundFile(path, kWav16, c.rate, 2, c.frames,
                             [&](int64_t f, int ch) { return sine(ch ? 1500.0 : 1000.0, c.rate, f); }),
              "");
    AudioFileData d = readAudioFile(path, 1 << 20);
    ASSERT_TRUE(d.ok()) << d.error;
    EXPECT_EQ(d.source.sampleRate, c.rate);
    ASSERT_EQ(d.frames, c.expected);
    ASSERT_EQ(d.samples.size(), size_t(2 * c.expected));
    // Away from the converter's edges: the tones, at their level (8 kHz carries 1.5 kHz cleanly too).
    const int64_t a = d.frames / 10, b = d.frames - d.frames / 10;
    EXPECT_NEAR(test::estimateFrequency(d.samples.data(), 2, 0, a, b, 44100), 1000.0, 1.0);
    EXPECT_NEAR(test::estimateFrequency(d.samples.data(), 2, 1, a, b, 44100), 1500.0, 1.0);
    EXPECT_NEAR(test::peak(d.samples.data(), 2, 0, a, b), 0.5f, 0.01f);
  }
}

// The limit counts frames after conversion. The 48 kHz file would give 18375 frames and the other
// 20000, so both have to be cut at 5000. The buffer's one extra frame shows an overrun.
TEST(AudioFileReader, StopsAtTheGivenMaximum) {
  ScratchDir dir;
  const std::string path44 = dir.file("long44.wav"), path48 = dir.file("long48.wav");
  ASSERT_EQ(writeSoundFile(path44, kWav16, 44100, 2, 20000, [](int64_t f, int) { return sine(440, 44100, f); }), "");
  ASSERT_EQ(writeSoundFile(path48, kWav16, 48000, 2, 20000, [](int64_t f, int) { return sine(440, 48000, f); }), "");
  for (const std::string& p : {path44, path48}) {
    std::vector<float> buf(2 * 5001, 7.0f);
    AudioFileReadResult r = readAudioFile(p, buf.data(), 5000);
    ASSERT_TRUE(r.ok()) << r.error;
    EXPECT_EQ(r.frames, 5000) << p;
    EXPECT_EQ(buf[2 * 5000], 7.0f) << p;
  }
}

// Both forms of the reader and the probe must fail. The first leaves the caller's buffer
// untouched, the second returns no samples, and the message carries the path as well as the
// reason.
TEST(AudioFileReader, FailuresNameTheFileAndLibsndfilesReason) {
  struct Case {
    std::string path;
    const char* reason;
  };
  const Case cases[] = {
      {FENZ_FIXTURE_DIR "/platform/does_not_exist.wav", "No such file or directory"},
      {FENZ_FIXTURE_DIR "/platform/not_audio.txt", "Format not recognised"},
      {FENZ_FIXTURE_DIR "/platform/zero_channels.wav", "Channel count is zero"},
  };
  for (const Case& c : cases) {
    std::vector<float> buf(200, 7.0f);
    AudioFileReadResult r = readAudioFile(c.path, buf.data(), 100);
    EXPECT_FALSE(r.ok());
    EXPECT_NE(r.code, 0) << c.path;
    EXPECT_EQ(r.step, AudioFileStep::Open);
    EXPECT_EQ(r.frames, 0);
    EXPECT_NE(r.error.find(c.path), std::string::npos) << r.error;
    EXPECT_NE(r.error.find(c.reason), std::string::npos) << r.error;
    EXPECT_EQ(buf[0], 7.0f);
    AudioFileData d = readAudioFile(c.path, 100);
    EXPECT_FALSE(d.ok());
    EXPECT_EQ(d.frames, 0);
    EXPECT_TRUE(d.samples.empty());
    EXPECT_FALSE(probeAudioFile(c.path).ok());
  }
}

// Scaling up uses 32768 and scaling back uses 32767, so 0.5 becomes 16384 / 32767, a little over a
// half, and -1 ends just below -1. NaN becomes silence.
TEST(AudioFileReader, QuantisesLikeTheSixteenBitStream) {
  EXPECT_EQ(toStreamSample(0.0f), 0.0f);
  EXPECT_EQ(toStreamSample(1.0f), 1.0f);  // 32768 clamps to 32767
  EXPECT_EQ(toStreamSample(2.0f), 1.0f);
  EXPECT_EQ(toStreamSample(-1.0f), -32768.0f / 32767.0f);
  EXPECT_EQ(toStreamSample(0.5f), 16384.0f / 32767.0f);
  EXPECT_EQ(toStreamSample(std::nanf("")), 0.0f);
}

}  // namespace
}  // namespace fenz
