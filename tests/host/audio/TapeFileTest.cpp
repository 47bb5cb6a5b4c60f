// The tape's files: the last recording written as a WAVE file (times 32767, truncated) and read
// back, any audio file loaded as 44,100 Hz stereo, and what a failed save or load leaves behind.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include <filesystem>
#include <fstream>

#include "engine/sampler/SamplingInstrument.h"
#include "host/audio/HostAudioTestKit.h"

namespace fenz::test {
namespace {

namespace fs = std::filesystem;

// Records one take of the stub's pattern (left = pattern, right = -pattern) of `frames` frames.
int64_t recordPattern(HostRig& rig, const std::vector<float>& pattern, uint64_t frames) {
  // The note goes on at the current sample time, right after recording starts, so a take can be
  // compared from the pattern's first value. Callers use the returned length, as it need not equal
  // `frames`.
  rig.synth.pattern = pattern;
  rig.manager->startRecord();
  rig.noteOn(rig.manager->currentSampleTime());
  rig.run(frames);
  EXPECT_TRUE(rig.manager->stopRecord());
  return rig.manager->getSampleLength();
}

TEST(TapeFiles, SaveWritesTimes32767TruncatedAndLoadReadsItBack) {
  TestLog log;
  HostRig rig;
  const std::vector<float> pattern = {0.99999f, -0.5f, 1.0f, 0.25f, -1.0f, 0.0001f, -0.99999f, 0.5f, 0.0f, -0.00002f};
  // Truncation goes toward zero: 0.99999 * 32767 is 32766.67 and gives 32766, where rounding would
  // give 32767; -0.5 becomes -16383.5 and then -16383; -0.00002 becomes -0.66 and then 0.
  const std::vector<int16_t> want = {32766, -16383, 32767, 8191, -32767, 3, -32766, 16383, 0, 0};
  const int64_t frames = recordPattern(rig, pattern, 5000);
  ASSERT_GT(frames, 4000);

  const std::string path = log.dir.file("lastRecording.wav");
  const AudioFileStatus saved = rig.manager->saveRecording(path);
  ASSERT_TRUE(saved.ok()) << saved.error;
  EXPECT_TRUE(log.has("RecordPos " + std::to_string(frames)));

  SF_INFO info{};
  const std::vector<int16_t> got = readShorts(path, &info);
  EXPECT_EQ(info.frames, frames);
  EXPECT_EQ(info.channels, 2);
  EXPECT_EQ(info.samplerate, 44100);
  EXPECT_EQ(info.format, SF_FORMAT_WAV | SF_FORMAT_PCM_16);
  for (int64_t f = 0; f < frames; ++f) {
    const int16_t l = want[static_cast<size_t>(f) % want.size()];
    ASSERT_EQ(got[static_cast<size_t>(2 * f)], l) << f;
    // Truncating toward zero treats both signs alike, so the right channel must be the exact
    // negative of the left. Rounding down instead would turn -16383.5 into -16384 and fail here.
    ASSERT_EQ(got[static_cast<size_t>(2 * f + 1)], static_cast<int16_t>(l == 0 ? 0 : -l)) << f;
  }

  // Loaded again, every sample is its 16-bit value over 32767.
  rig.manager->loadFile(path);
  EXPECT_EQ(rig.manager->getSampleLength(), frames);
  EXPECT_TRUE(rig.manager->didLoadSamples());
  EXPECT_EQ(rig.manager->loadedPath(), path);
  const float* tape = rig.manager->getSampleBuffer();
  // The reference is what the file holds, not the pattern: 0.5 was saved as 16383 and comes back
  // as about 0.49998. The comparison is exact, so dividing by 32768 would fail.
  for (int64_t i = 0; i < 2 * frames; ++i)
    ASSERT_EQ(tape[i], static_cast<float>(got[static_cast<size_t>(i)]) / 32767.0f) << i;
  const Sample& s = rig.manager->getPlaybackInstrument()->samples[0];
  // The tape player reads the tape's own memory rather than a copy, so its length and end have to
  // follow each load.
  EXPECT_EQ(s.data, tape);
  EXPECT_EQ(s.length, frames);
  EXPECT_EQ(s.end, frames);
}

TEST(TapeFiles, SavingWithNothingRecordedLeavesAnEmptyWaveFile) {
  TestLog log;
  HostRig rig;
  const std::string path = log.dir.file("lastRecording.wav");
  // An empty take is no error: the save succeeds and the file still has a valid header to read
  // back.
  ASSERT_TRUE(rig.manager->saveRecording(path).ok());
  SF_INFO info{};
  readShorts(path, &info);
  EXPECT_EQ(info.frames, 0);
  EXPECT_EQ(info.channels, 2);
  EXPECT_TRUE(log.has("RecordPos 0"));
}

struct LoadCase {
  const char* name;
  int format, rate, channels;
  int64_t frames;
  // The length after conversion to 44,100 Hz, capped by the tape: 11025 frames at 22050 Hz last
  // half a second and become 22050, while 60000 frames at 44100 Hz are cut to 44100.
  int64_t wantFrames;
};

TEST(TapeFiles, LoadsAnyAudioFileAs44100HzStereo) {
  TempDir dir;
  RigOptions o;
  // One second makes the tape exactly 44100 frames long, which the cut in the long.aiff case
  // relies on.
  o.tapeSeconds = 1.0f;
  HostRig rig(o);
  const LoadCase cases[] = {
      {"mono.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 44100, 1, 20000, 20000},
      {"rate48k.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 48000, 2, 48000, 44100},
      {"rate22k.flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 22050, 2, 11025, 22050},
      {"long.aiff", SF_FORMAT_AIFF | SF_FORMAT_PCM_24, 44100, 2, 60000, 44100},  // stops at the tape's end
      {"quad.wav", SF_FORMAT_WAV | SF_FORMAT_FLOAT, 44100, 4, 1000, 1000},
  };
  for (const LoadCase& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = dir.file(c.name);
    const double hz = 441.0;
    ASSERT_EQ(writeSoundFile(path, c.format, c.rate, c.channels, c.frames,
                             [&](int64_t i, int ch) {
                               const float v = 0.5f * static_cast<float>(std::sin(2 * M_PI * hz * double(i) / c.rate));
                               // Channel 1 is inverted so that swapped or mixed channels show. In
                               // the four-channel file the tape must take channels 0 and 1 as left
                               // and right.
                               return ch == 1 ? -v : v;
                             }),
              "");
    // The rig is shared by all cases, so the flag is cleared to make sure that this load sets it.
    rig.manager->setDidLoadSamples(false);
    rig.manager->loadFile(path);
    EXPECT_TRUE(rig.manager->didLoadSamples());
    EXPECT_EQ(rig.manager->getSampleLength(), c.wantFrames);
    const float* tape = rig.manager->getSampleBuffer();
    // Away from the converter's edges, the tone keeps its pitch: 441 Hz is 100 frames a cycle.
    const int64_t f = c.wantFrames / 2;
    // The expected value is computed at the tape's rate, not the file's. For rate22k.flac, f is
    // 11025, which is 110.25 cycles, so the left channel should be at its peak of 0.5.
    const float expectL = 0.5f * static_cast<float>(std::sin(2 * M_PI * hz * double(f) / 44100.0));
    EXPECT_NEAR(tape[2 * f], expectL, 0.01f);
    if (c.channels == 1) {
      for (int64_t i = 0; i < c.wantFrames; ++i) ASSERT_EQ(tape[2 * i], tape[2 * i + 1]) << "mono: L = R at " << i;
    } else {
      EXPECT_NEAR(tape[2 * f + 1], -expectL, 0.01f);
    }
  }
}

// A WAVE file whose format chunk claims no channels.
std::string writeZeroChannelWave(const std::string& path) {
  auto le16 = [](std::string& s, int v) { s += char(v & 0xff), s += char((v >> 8) & 0xff); };
  auto le32 = [&](std::string& s, uint32_t v) { le16(s, int(v & 0xffff)), le16(s, int(v >> 16)); };
  std::string b = "RIFF";
  // The RIFF size counts what follows it: 4 bytes for "WAVE", 24 for the format chunk, 8 for the
  // data header and 16 of data.
  le32(b, 36 + 16);
  b += "WAVEfmt ";
  le32(b, 16);
  le16(b, 1);      // PCM
  le16(b, 0);      // channels
  le32(b, 44100);  // rate
  le32(b, 0);      // bytes per second
  le16(b, 0);      // block align
  le16(b, 16);     // bits
  b += "data";
  le32(b, 16);
  b += std::string(16, '\x11');
  // The temporary stream closes at the end of this statement, so the file is complete before its
  // path is returned.
  std::ofstream(path, std::ios::binary) << b;
  return path;
}

TEST(TapeFiles, AFileThatIsNoAudioGivesAnEmptyTapeAndTheOpenErrorLine) {
  TestLog log;
  HostRig rig;
  // A real take and a loop window come first, so the zeros checked below show that a failed load
  // clears them.
  const int64_t take = recordPattern(rig, {0.25f}, 3000);
  ASSERT_GT(take, 0);
  rig.manager->setPlaybackLoopLeft(10, 200);

  const std::string text = log.dir.file("notes.wav");
  std::ofstream(text) << "These are no sounds, only words.\n";
  const std::string paths[] = {text, writeZeroChannelWave(log.dir.file("nochannels.wav")), log.dir.file("missing.wav")};
  for (const std::string& path : paths) {
    SCOPED_TRACE(path);
    rig.manager->loadFile(path);
    EXPECT_EQ(rig.manager->getSampleLength(), 0);
    const Sample& s = rig.manager->getPlaybackInstrument()->samples[0];
    EXPECT_EQ(s.length, 0);
    EXPECT_EQ(s.start, 0);
    EXPECT_EQ(s.end, 0);
    // A failed load sets the flag and the path as well, so neither tells success; the length of 0
    // shows the failure.
    EXPECT_TRUE(rig.manager->didLoadSamples());
    EXPECT_EQ(rig.manager->loadedPath(), path);
    EXPECT_TRUE(log.has(path)) << "the log names the file";
  }
  EXPECT_TRUE(log.has("ExtAudioFileOpenURL returns"));
  EXPECT_EQ(AudioManager::loadFile(text, nullptr, 100), 0);
  // Room for 100 stereo frames, two floats each.
  float buffer[200];
  EXPECT_EQ(AudioManager::loadFile(log.dir.file("nochannels.wav"), buffer, 100), 0);
}

TEST(TapeFiles, ASaveThatCannotCreateItsFileIsReported) {
  TestLog log;
  HostRig rig;
  recordPattern(rig, {0.25f}, 3000);
  const std::string path = log.dir.file("no/such/folder/lastRecording.wav");
  const AudioFileStatus s = rig.manager->saveRecording(path);
  EXPECT_FALSE(s.ok());
  EXPECT_EQ(s.step, AudioFileStep::Create);
  EXPECT_TRUE(log.has("Cannot save recording"));
  EXPECT_FALSE(rig.manager->tape().lastSaveStatus().ok());

  // In the background the caller learns it from the last save's status.
  rig.manager->saveRecordingInBackground(path);
  // The background save must be over before its status is read.
  rig.manager->waitForFinishingSave();
  EXPECT_FALSE(rig.manager->isInBackgroundSave());
  EXPECT_FALSE(rig.manager->tape().lastSaveStatus().ok());
  // A later save that works replaces the failed status.
  rig.manager->saveRecordingInBackground(log.dir.file("lastRecording.wav"));
  rig.manager->waitForFinishingSave();
  EXPECT_TRUE(rig.manager->tape().lastSaveStatus().ok());
}

// Files may grow to `bytes` while alive; writes beyond fail (EFBIG) instead of killing the process.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    getrlimit(RLIMIT_FSIZE, &saved_);
    // The signal is ignored before the limit drops, since by default SIGXFSZ ends the process.
    oldHandler_ = signal(SIGXFSZ, SIG_IGN);
    rlimit l = saved_;
    // Only the soft limit is lowered; the hard limit stays, so the destructor may raise it again
    // without privileges.
    l.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &l);
  }
  ~FileSizeLimit() {
    // The limit goes back before the handler, so no write can meet the low limit with the default
    // action in place.
    setrlimit(RLIMIT_FSIZE, &saved_);
    signal(SIGXFSZ, oldHandler_);
  }

 private:
  rlimit saved_{};
  sighandler_t oldHandler_;
};

TEST(TapeFiles, AFailedWriteLeavesNeitherThePartialFileNorAnOlderTake) {
  TestLog log;
  RigOptions o;
  o.tapeSeconds = 5.0f;
  HostRig rig(o);
  const std::string path = log.dir.file("lastRecording.wav");
  recordPattern(rig, {0.25f}, 2000);
  ASSERT_TRUE(rig.manager->saveRecording(path).ok());
  ASSERT_TRUE(fs::exists(path));

  // A longer take that does not fit into what the file system allows.
  recordPattern(rig, {-0.25f}, 3 * 44100);
  {
    // The take needs 132300 frames * 4 bytes = 529200 bytes, far beyond 65536. The limit holds for
    // the whole process, the saving thread included, and the wait stays inside this scope so the
    // save ends under it.
    FileSizeLimit limit(64 * 1024);
    rig.manager->saveRecordingInBackground(path);
    rig.manager->waitForFinishingSave();
  }
  const AudioFileStatus s = rig.manager->tape().lastSaveStatus();
  EXPECT_FALSE(s.ok());
  // Either step may report the failure, as buffered data can reach the file system only when the
  // file is closed.
  EXPECT_TRUE(s.step == AudioFileStep::Write || s.step == AudioFileStep::Finish) << s.error;
  EXPECT_TRUE(log.has("Cannot save recording"));
  // Neither a partial file nor the earlier take is left for the next Save to copy.
  std::vector<std::string> left;
  for (const auto& e : fs::directory_iterator(log.dir.path()))
    if (e.path().filename() != "log.txt") left.push_back(e.path().filename().string());
  // The message is evaluated only when the check fails, so front() is not called on an empty list.
  EXPECT_TRUE(left.empty()) << left.front();
}

}  // namespace
}  // namespace fenz::test
