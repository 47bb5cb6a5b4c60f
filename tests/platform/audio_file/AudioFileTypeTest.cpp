/*
 * Checks how a file's type is told from its content, and that the reader decodes each type. A
 * half-second tone is written once per format under a neutral name, then asked for its extension
 * and MIME type and read back. Files that can't be recognised or opened get the WAV names instead
 * of an error.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/audio_file/AudioFileReader.h"
#include "platform/audio_file/AudioFileType.h"
#include "platform/support/TestAudio.h"

namespace fenz {
namespace {

// Each type libsndfile writes is recognised by its content (the files carry a misleading name),
// named, and read back at its length and pitch.
TEST(AudioFileType, NamesAndReadsEachTypeByContent) {
  // Slack is in frames at 44,100 Hz, after any conversion, and is zero for the lossless formats.
  struct Case {
    int format;
    const char* extension;
    const char* mime;
    int64_t lengthSlack;  // lossy codecs may pad or trim a little
  };
  const Case cases[] = {
      {SF_FORMAT_WAV | SF_FORMAT_PCM_24, "wav", "audio/wav", 0},
      {SF_FORMAT_WAV | SF_FORMAT_FLOAT, "wav", "audio/wav", 0},
      {SF_FORMAT_AIFF | SF_FORMAT_PCM_16, "aiff", "audio/aiff", 0},
      {SF_FORMAT_CAF | SF_FORMAT_PCM_16, "caf", "audio/x-caf", 0},
      {SF_FORMAT_FLAC | SF_FORMAT_PCM_16, "flac", "audio/flac", 0},
      {SF_FORMAT_OGG | SF_FORMAT_VORBIS, "ogg", "audio/ogg", 2048},
      {SF_FORMAT_OGG | SF_FORMAT_OPUS, "opus", "audio/ogg", 2048},
      {SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III, "mp3", "audio/mpeg", 2304},
      {SF_FORMAT_AU | SF_FORMAT_PCM_16, "au", "audio/basic", 0},
  };
  test::ScratchDir dir;
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.extension);
    const std::string path = dir.file("clip" + std::to_string(n++) + ".bin");
    // Opus runs at 48 kHz only; the others at 44,100.
    const int rate = (c.format & SF_FORMAT_SUBMASK) == SF_FORMAT_OPUS ? 48000 : 44100;
    // Half a second is 22050 frames at 44,100 Hz and 24000 at 48 kHz; the latter converts to
    // 22050, so one expected length serves every case.
    const int64_t frames = rate / 2;
    ASSERT_EQ(test::writeSoundFile(path, c.format, rate, 2, frames,
                                   [&](int64_t f, int) { return 0.5f * float(std::sin(2 * M_PI * 1000 * f / rate)); }),
              "");
    // Vorbis and Opus share the Ogg container and its MIME type, so only the extension tells them
    // apart, and it has to come from the codec inside.
    EXPECT_EQ(audioFileExtension(path), c.extension);
    EXPECT_EQ(audioFileMimeType(path), c.mime);
    AudioFileData d = readAudioFile(path, 1 << 20);
    ASSERT_TRUE(d.ok()) << d.error;
    EXPECT_NEAR(double(d.frames), 22050.0, double(c.lengthSlack));
    // The window ends at 18000, inside even the shortest length allowed above, 22050 - 2304 =
    // 19746, and it keeps clear of the codecs' edges.
    EXPECT_NEAR(test::estimateFrequency(d.samples.data(), 2, 0, 4000, 18000, 44100), 1000.0, 2.0);
    EXPECT_EQ(d.source.extension, c.extension);
  }
}

// The cases are a text file, a WAVE file with a broken header, a missing file and a folder. The
// name gives no hint either: missing.mp3 is still called wav.
TEST(AudioFileType, AnythingElseIsCalledWav) {
  for (const char* path : {FENZ_FIXTURE_DIR "/platform/not_audio.txt", FENZ_FIXTURE_DIR "/platform/zero_channels.wav",
                           FENZ_FIXTURE_DIR "/platform/missing.mp3", "/"}) {
    EXPECT_EQ(audioFileExtension(path), "wav") << path;
    EXPECT_EQ(audioFileMimeType(path), "audio/wav") << path;
  }
}

}  // namespace
}  // namespace fenz
