// The decoder read piece by piece gives exactly the frames the whole-file reader gives, whatever
// the pieces: the preview player reads a block at a time, the tape in one go.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/audio_file/AudioFileDecoder.h"
#include "platform/audio_file/AudioFileReader.h"
#include "platform/support/TestAudio.h"

namespace fenz {
namespace {

// Both readers get the same path and the same frame cap, and the samples must match exactly, not
// within a tolerance. The cases mix file rates, mono and stereo, so state that a reader carries
// from one call to the next shows up as soon as a piece boundary disturbs it.
TEST(AudioFileDecoder, PiecesGiveTheWholeFilesFrames) {
  struct Case {
    const char* name;
    int format;
    int rate;
    int channels;
    int64_t frames;
    // Handed to both readers alike. Only the last case reaches it: 9000 frames written against a
    // cap of 4000.
    int64_t maxFrames;
  };
  const Case cases[] = {
      {"same rate.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 44100, 2, 5000, 1 << 20},
      {"converted.flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 48000, 1, 7000, 1 << 20},
      {"vorbis.ogg", SF_FORMAT_OGG | SF_FORMAT_VORBIS, 22050, 2, 3000, 1 << 20},
      {"cut short.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 32000, 2, 9000, 4000},
  };
  test::ScratchDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = dir.file(c.name);
    // Channel 0 carries 500 Hz and channel 1 carries 700 Hz, so swapped channels would not compare
    // equal.
    ASSERT_EQ(test::writeSoundFile(path, c.format, c.rate, c.channels, c.frames,
                                   [&](int64_t f, int ch) {
                                     return 0.4f *
                                            float(std::sin(2 * M_PI * (ch ? 700.0 : 500.0) * double(f) / c.rate));
                                   }),
              "");
    const AudioFileData whole = readAudioFile(path, c.maxFrames);
    ASSERT_TRUE(whole.ok()) << whole.error;
    for (int64_t piece : {1, 37, 512, 4096}) {
      SCOPED_TRACE(piece);
      AudioFileDecoder d(path, c.maxFrames);
      ASSERT_TRUE(d.ok()) << d.status().error;
      std::vector<float> got;
      // Two floats a frame even for the mono file, since frames come out as stereo.
      std::vector<float> buf(static_cast<size_t>(piece * 2));
      while (!d.atEnd()) {
        const int64_t n = d.read(buf.data(), piece);
        ASSERT_LE(n, piece);
        // A full piece proves nothing about the end, so a file that divides evenly may finish with
        // one more read of 0 frames.
        if (n < piece) {
          EXPECT_TRUE(d.atEnd()) << "short only at the end";
        }
        got.insert(got.end(), buf.begin(), buf.begin() + n * 2);
      }
      // The loop also ends on a failure, because a failed decoder counts as being at its end; ok()
      // tells the two apart.
      ASSERT_TRUE(d.ok()) << d.status().error;
      EXPECT_EQ(d.frames(), whole.frames);
      got.resize(static_cast<size_t>(d.frames() * 2));
      EXPECT_EQ(got, whole.samples);
    }
  }
}

TEST(AudioFileDecoder, ReadsNothingOnceAtTheEndOrAfterAFailure) {
  AudioFileDecoder missing(FENZ_FIXTURE_DIR "/platform/does_not_exist.wav", 100);
  EXPECT_FALSE(missing.ok());
  EXPECT_EQ(missing.status().step, AudioFileStep::Open);
  EXPECT_TRUE(missing.atEnd());
  // The 7 is a marker: a read on a failed decoder must leave the caller's buffer untouched.
  float buf[20] = {7.0f};
  EXPECT_EQ(missing.read(buf, 10), 0);
  EXPECT_EQ(buf[0], 7.0f);

  test::ScratchDir dir;
  const std::string path = dir.file("short.wav");
  ASSERT_EQ(test::writeShortsFile(path, 44100, 2, {100, -100, 200, -200}), "");
  AudioFileDecoder d(path, 100);
  // Four shorts in two channels are 2 frames, so a request for 10 gives 2 and the next one 0.
  EXPECT_EQ(d.read(buf, 10), 2);
  EXPECT_EQ(d.read(buf, 10), 0);
  EXPECT_TRUE(d.atEnd());
  EXPECT_EQ(d.frames(), 2);
}

}  // namespace
}  // namespace fenz
