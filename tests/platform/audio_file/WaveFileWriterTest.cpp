/*
 * Checks how recordings are saved as 16-bit stereo files at 44,100 Hz. A WaveFileWriter goes
 * through open, write and commit; until the commit the data sits in a temporary file beside the
 * target, and a writer that fails or is destroyed early removes it. So a failed save leaves
 * whatever stood under the target name as it was. writeWaveFile does the whole sequence in one
 * call. Several tests list the scratch folder afterwards to prove that no temporary file stays
 * behind.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/audio_file/AudioFileReader.h"
#include "platform/audio_file/WaveFileWriter.h"
#include "platform/support/TestAudio.h"

namespace fenz {
namespace {

using test::ScratchDir;

// Truncation goes towards zero: 0.99999 * 32767 is 32766.67 and gives 32766, and -0.5 gives
// -16383, not -16384. Values beyond the range clamp, so -1.5 reaches -32768 while -1.0 stops at
// -32767. NaN is stored as 0.
TEST(WaveFileWriter, FloatsAreScaledBy32767AndTruncated) {
  struct Case {
    float in;
    int16_t out;
  };
  const Case cases[] = {{0.99999f, 32766}, {-0.5f, -16383}, {1.0f, 32767},      {-1.0f, -32767}, {0.0f, 0},
                        {1.5f, 32767},     {-1.5f, -32768}, {std::nanf(""), 0}, {1e-5f, 0},      {-1e-5f, 0}};
  for (const Case& c : cases) EXPECT_EQ(toRecordSample(c.in), c.out) << c.in;
}

// Save and reload: what comes back is the truncated 16-bit value over 32767, frame for frame.
TEST(WaveFileWriter, FloatRecordingRoundTripsThroughTheTruncationRule) {
  ScratchDir dir;
  const std::string path = dir.file("lastRecording.wav");
  const size_t frames = 3000;  // several 512-frame blocks and a short one
  std::vector<float> rec(2 * frames);
  // Left samples are scaled by 0.999 and right ones are not, so the two channels follow slightly
  // different curves.
  for (size_t i = 0; i < rec.size(); ++i) rec[i] = float(std::sin(double(i) * 0.01)) * (i % 2 ? 1.0f : 0.999f);
  ASSERT_TRUE(writeWaveFile(path, rec.data(), frames).ok());

  SF_INFO info{};
  // The stored integers are read without the project's own reader, so an error in writing can't be
  // hidden by a matching one in reading.
  std::vector<int16_t> stored = test::readShorts(path, &info);
  EXPECT_EQ(info.format, SF_FORMAT_WAV | SF_FORMAT_PCM_16);
  EXPECT_EQ(info.samplerate, 44100);
  EXPECT_EQ(info.channels, 2);
  ASSERT_EQ(info.frames, sf_count_t(frames));
  AudioFileData back = readAudioFile(path, 1 << 20);
  ASSERT_TRUE(back.ok()) << back.error;
  ASSERT_EQ(back.frames, int64_t(frames));
  for (size_t i = 0; i < rec.size(); ++i) {
    // No clamp is needed here, as the recording stays within -1 to 1.
    const int16_t q = static_cast<int16_t>(std::trunc(rec[i] * 32767.0f));
    ASSERT_EQ(stored[i], q) << i;
    ASSERT_EQ(back.samples[i], float(q) / 32767.0f) << i;
  }
}

// Left counts up while right counts down, so each channel carries every 16-bit value and a swap
// would show in the first frame: -32768 and 32767.
TEST(WaveFileWriter, SixteenBitDataIsStoredUnchanged) {
  ScratchDir dir;
  const std::string path = dir.file("all.wav");
  std::vector<int16_t> data(2 * 65536);
  for (size_t f = 0; f < 65536; ++f) {
    data[2 * f] = static_cast<int16_t>(int(f) - 32768);
    data[2 * f + 1] = static_cast<int16_t>(32767 - int(f));
  }
  ASSERT_TRUE(writeWaveFile(path, data.data(), 65536).ok());
  EXPECT_EQ(test::readShorts(path), data);
}

// A null pointer is accepted when there are no frames. The cast picks the float overload, which a
// bare nullptr would leave ambiguous.
TEST(WaveFileWriter, EmptyRecordingLeavesAHeaderOnlyFile) {
  ScratchDir dir;
  const std::string path = dir.file("empty.wav");
  ASSERT_TRUE(writeWaveFile(path, static_cast<const float*>(nullptr), 0).ok());
  AudioFileInfoResult p = probeAudioFile(path);
  ASSERT_TRUE(p.ok()) << p.error;
  EXPECT_EQ(p.info.frames, 0);
  EXPECT_EQ(p.info.channels, 2);
  EXPECT_EQ(p.info.sampleRate, 44100);
}

// By default an existing file is replaced, whatever it holds. The owner's read permission is
// checked on the final file, since that file began as the temporary one.
TEST(WaveFileWriter, ReplacesAnOldFileAndLeavesNoTemporaryFile) {
  ScratchDir dir;
  const std::string path = dir.file("take.wav");
  { std::ofstream(path) << "an older file"; }
  const int16_t frame[2] = {100, -100};
  ASSERT_TRUE(writeWaveFile(path, frame, 1).ok());
  EXPECT_EQ(test::readShorts(path), (std::vector<int16_t>{100, -100}));
  EXPECT_EQ(dir.entries(), std::vector<std::string>{"take.wav"});
  struct stat st {};
  ASSERT_EQ(stat(path.c_str(), &st), 0);
  EXPECT_NE(st.st_mode & S_IRUSR, 0u);
}

// With ExistingFile::Keep the clash is decided at commit, not at open: the name is free when the
// writer opens and is taken only after the frames are written. The free case runs first and
// removes its file at the end, so the second round starts with an empty folder.
TEST(WaveFileWriter, KeepingAnExistingFileFailsTheSaveAndLeavesNoTemporaryFile) {
  ScratchDir dir;
  const std::string path = dir.file("take.wav");
  const int16_t frame[2] = {100, -100};
  for (const bool taken : {false, true}) {
    SCOPED_TRACE(taken ? "taken" : "free");
    WaveFileWriter w;
    ASSERT_TRUE(w.open(path, WaveContainer::Wave, ExistingFile::Keep).ok());
    ASSERT_TRUE(w.write(frame, 1).ok());
    // The stream is a temporary object, closed at the end of this statement, so its text is in the
    // file before the commit looks.
    if (taken) std::ofstream(path) << "made meanwhile";
    const AudioFileStatus s = w.commit();
    EXPECT_EQ(s.ok(), !taken) << s.error;
    EXPECT_EQ(dir.entries(), std::vector<std::string>{"take.wav"});
    if (taken) {
      EXPECT_EQ(s.step, AudioFileStep::Finish);
      EXPECT_NE(s.error.find("a file of that name exists"), std::string::npos) << s.error;
      std::ifstream in(path);
      EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "made meanwhile");
    } else {
      EXPECT_EQ(test::readShorts(path), (std::vector<int16_t>{100, -100}));
      std::remove(path.c_str());
    }
  }
}

// The message names the path the caller asked for, and the missing folders are not created.
TEST(WaveFileWriter, ACreateFailureIsReported) {
  ScratchDir dir;
  const std::string path = dir.file("no/such/folder/take.wav");
  const int16_t frame[2] = {1, 2};
  AudioFileStatus s = writeWaveFile(path, frame, 1);
  EXPECT_FALSE(s.ok());
  EXPECT_EQ(s.step, AudioFileStep::Create);
  EXPECT_NE(s.error.find(path), std::string::npos) << s.error;
  EXPECT_NE(s.error.find("No such file or directory"), std::string::npos) << s.error;
  EXPECT_TRUE(dir.entries().empty());
}

// A save that cannot be completed (here: the file size limit, as a full disk would) says so,
// removes its partial file and keeps the previous recording intact.
TEST(WaveFileWriter, AnIncompleteSaveIsReportedAndLeavesThePreviousFile) {
  ScratchDir dir;
  const std::string path = dir.file("lastRecording.wav");
  const int16_t old[4] = {1, 2, 3, 4};
  ASSERT_TRUE(writeWaveFile(path, old, 2).ok());

  // One second of stereo is 44100 * 4 = 176400 bytes, well past the 65536-byte limit set below, so
  // the write fails partway.
  std::vector<float> take(2 * 44100, 0.25f);
  struct rlimit saved {};
  getrlimit(RLIMIT_FSIZE, &saved);
  struct sigaction ignore {
  }, previous{};
  // By default SIGXFSZ ends the process. With it ignored, the write call fails with EFBIG instead,
  // whose text is the "File too large" expected below.
  ignore.sa_handler = SIG_IGN;
  sigaction(SIGXFSZ, &ignore, &previous);
  struct rlimit small = saved;
  // Only the soft limit is lowered; with the hard limit untouched, the old value can be put back
  // without privileges.
  small.rlim_cur = 64 * 1024;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  AudioFileStatus s = writeWaveFile(path, take.data(), 44100);
  // Limit and signal action hold for the whole process, so both are restored before the checks and
  // before later tests write files.
  setrlimit(RLIMIT_FSIZE, &saved);
  sigaction(SIGXFSZ, &previous, nullptr);

  EXPECT_FALSE(s.ok());
  EXPECT_EQ(s.step, AudioFileStep::Write) << s.error;
  EXPECT_NE(s.error.find(path), std::string::npos) << s.error;
  EXPECT_NE(s.error.find("File too large"), std::string::npos) << s.error;
  EXPECT_EQ(dir.entries(), std::vector<std::string>{"lastRecording.wav"});
  EXPECT_EQ(test::readShorts(path), (std::vector<int16_t>{1, 2, 3, 4}));
}

// The inner block ends the writer's life without a commit, and its destructor has to remove the
// temporary file before the folder is listed again.
TEST(WaveFileWriter, AnAbandonedWriterLeavesNothing) {
  ScratchDir dir;
  const std::string path = dir.file("partial.wav");
  {
    WaveFileWriter w;
    ASSERT_TRUE(w.open(path).ok());
    const int16_t frame[2] = {5, 6};
    ASSERT_TRUE(w.write(frame, 1).ok());
    EXPECT_EQ(w.framesWritten(), 1);
    EXPECT_EQ(dir.entries().size(), 1u);  // the temporary file, under another name
  }
  EXPECT_TRUE(dir.entries().empty());
}

// The 32-bit sizes of RIFF WAVE end at 4 GiB of data: the last frame count a WAVE header can state,
// and the first that needs RF64.
TEST(WaveFileWriter, TheContainerFollowsTheLength) {
  struct Case {
    int64_t frames;
    WaveContainer container;
  };
  const Case cases[] = {{0, WaveContainer::Wave},
                        {44100LL * 3600 * 6, WaveContainer::Wave},  // six hours
                        {kMaxWaveFrames, WaveContainer::Wave},
                        {kMaxWaveFrames + 1, WaveContainer::Rf64},
                        {44100LL * 3600 * 10, WaveContainer::Rf64}};  // ten hours
  for (const Case& c : cases) {
    EXPECT_EQ(waveContainerFor(c.frames), c.container) << c.frames;
    EXPECT_TRUE(waveContainerHolds(waveContainerFor(c.frames), c.frames)) << c.frames;
  }
  // 36 bytes of header are counted in the RIFF size, so the data may not reach 2^32 - 36 bytes.
  EXPECT_LE(36 + 4 * kMaxWaveFrames, int64_t{0xFFFFFFFF});
  // At 4 bytes a frame the two checks pin the limit to 1073741814 frames: 36 + 4 * 1073741814 is
  // 4294967292, which fits in 32 bits, and one more frame makes 4294967296, which doesn't.
  EXPECT_GT(36 + 4 * (kMaxWaveFrames + 1), int64_t{0xFFFFFFFF});
  EXPECT_FALSE(waveContainerHolds(WaveContainer::Wave, kMaxWaveFrames + 1));
}

// An RF64 file states its sizes in the ds64 chunk and reads back as the same frames.
TEST(WaveFileWriter, AnRf64FileReadsBack) {
  ScratchDir dir;
  const std::string path = dir.file("long.wav");
  std::vector<int16_t> data(2 * 1000);
  // The products pass 32767 and wrap, so the data has both signs: the last, 1999 * 31 = 61969, is
  // stored as -3567.
  for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<int16_t>(i * 31);
  WaveFileWriter w;
  ASSERT_TRUE(w.open(path, WaveContainer::Rf64).ok());
  ASSERT_TRUE(w.write(data.data(), 1000).ok());
  ASSERT_TRUE(w.commit().ok());

  std::ifstream in(path, std::ios::binary);
  char head[16] = {};
  in.read(head, sizeof head);
  EXPECT_EQ(std::string(head, 4), "RF64");
  // Bytes 4 to 7 are the 32-bit size field and are skipped here; the form type and the first
  // chunk's name follow it.
  EXPECT_EQ(std::string(head + 8, 8), "WAVEds64");
  SF_INFO info{};
  EXPECT_EQ(test::readShorts(path, &info), data);
  EXPECT_EQ(info.format & SF_FORMAT_TYPEMASK, SF_FORMAT_RF64);
  EXPECT_EQ(info.frames, 1000);
}

// A WAVE file past 4 GiB is refused, never written with wrapped sizes. The data is a view of
// zero pages, so nothing of its 4 GiB is allocated; the writer refuses before reading it.
TEST(WaveFileWriter, AWaveFilePastFourGigabytesIsRefused) {
  ScratchDir dir;
  const std::string path = dir.file("wrapped.wav");
  const size_t bytes = static_cast<size_t>(kMaxWaveFrames) * 4;
  void* zeros = mmap(nullptr, bytes, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  ASSERT_NE(zeros, MAP_FAILED);
  WaveFileWriter w;
  ASSERT_TRUE(w.open(path).ok());
  const int16_t frame[2] = {1, 2};
  ASSERT_TRUE(w.write(frame, 1).ok());
  // Either write would fit by itself; together they are one frame over the limit, so the writer
  // has to check the running total. The refusal also closes it and removes its temporary file,
  // with no commit or destructor needed.
  const AudioFileStatus s = w.write(static_cast<const int16_t*>(zeros), static_cast<size_t>(kMaxWaveFrames));
  munmap(zeros, bytes);
  EXPECT_FALSE(s.ok());
  EXPECT_EQ(s.step, AudioFileStep::Write);
  EXPECT_NE(s.error.find("longer than a WAVE file can hold"), std::string::npos) << s.error;
  EXPECT_FALSE(w.isOpen());
  EXPECT_TRUE(dir.entries().empty());
}

}  // namespace
}  // namespace fenz
