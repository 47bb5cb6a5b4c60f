// Playing the tape back through the tape player (its position, window and loop switch) and the
// click's three modes.

#include <gtest/gtest.h>

#include "engine/click/AudioClick.h"
#include "engine/sampler/SamplingInstrument.h"
#include "engine/sampler/SamplingParams.h"
#include "host/audio/AudioTape.h"
#include "host/audio/HostAudioTestKit.h"

namespace fenz::test {
namespace {

// A tape of `frames` frames of a steady tone.
void loadTone(HostRig& rig, const TempDir& dir, int64_t frames) {
  const std::string path = dir.file("tone.wav");
  ASSERT_EQ(writeSoundFile(path, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 44100, 2, frames,
                           [](int64_t i, int) { return 0.5f * std::sin(0.05f * static_cast<float>(i)); }),
            "");
  rig.manager->loadFile(path);
  ASSERT_EQ(rig.manager->getSampleLength(), frames);
}

int peakOf(const std::vector<int16_t>& v, size_t from = 0, size_t to = SIZE_MAX) {
  int p = 0;
  for (size_t i = from; i < v.size() && i < to; ++i) p = std::max(p, std::abs(int(v[i])));
  return p;
}

TEST(TapePlayback, PlaysTheTapeOnceAndReportsItsPosition) {
  TempDir dir;
  HostRig rig;
  loadTone(rig, dir, 10000);
  EXPECT_EQ(rig.manager->getPlaybackFrame(), -1);  // not playing
  EXPECT_EQ(rig.manager->getPlaybackLength(), -1);
  EXPECT_FALSE(rig.manager->isLoopPlayback());

  rig.run(1000);
  rig.manager->startPlayback();
  EXPECT_TRUE(rig.manager->inPlayback());
  EXPECT_EQ(rig.manager->getPlaybackFrame(), -1);  // no voice has taken the note yet
  std::vector<int16_t> out;
  rig.run(4096, 256, &out);
  // The note started at the next block after 1000 (the raster step at 1024 went ahead already).
  const int64_t started = 1024;
  EXPECT_EQ(rig.manager->getPlaybackFrame(), rig.manager->currentSampleTime() - started);
  EXPECT_EQ(rig.manager->getPlaybackLength(), 10000);
  EXPECT_GT(peakOf(out), 10000);

  out.clear();
  rig.run(20000, 256, &out);  // past the end of the tape: silence
  EXPECT_EQ(rig.manager->getPlaybackFrame(), 10000);
  EXPECT_EQ(peakOf(out, 2 * 8000), 0);

  rig.manager->stopPlayback();
  EXPECT_FALSE(rig.manager->inPlayback());
  EXPECT_EQ(rig.manager->getPlaybackFrame(), -1);
}

TEST(TapePlayback, LoopsTheWindowWhileTheSwitchIsOn) {
  TempDir dir;
  HostRig rig;
  loadTone(rig, dir, 10000);
  rig.manager->setPlaybackLoopLeft(2000, 3000);
  rig.manager->setLoopPlayback(true);
  EXPECT_TRUE(rig.manager->isLoopPlayback());
  const AudioParam& sw = rig.manager->getPlaybackInstrument()->getProgram()->group(0).param(sampler::kSample);
  EXPECT_FLOAT_EQ(sw.value, 1.0f / 9.0f);
  EXPECT_TRUE(sw.changed);

  rig.manager->startPlayback();
  std::vector<int16_t> out;
  for (int i = 0; i < 40; ++i) {
    rig.run(512, 512, &out);
    const int64_t pos = rig.manager->getPlaybackFrame();
    ASSERT_GE(pos, 2000) << i;
    ASSERT_LT(pos, 3000) << i;
  }
  EXPECT_EQ(rig.manager->getPlaybackLength(), 1000);
  EXPECT_GT(peakOf(out, out.size() - 2000), 10000);  // still sounding long after the tape's length

  rig.manager->setLoopPlayback(false);
  EXPECT_FALSE(rig.manager->isLoopPlayback());
  EXPECT_EQ(sw.value, 0.0f);
  rig.run(2048);
  EXPECT_EQ(rig.manager->getPlaybackFrame(), 3000);  // the window plays out once and stops at its end

  // A window outside the tape is pulled into it.
  rig.manager->setPlaybackLoopLeft(-5, 20000);
  const Sample& s = rig.manager->getPlaybackInstrument()->samples[0];
  EXPECT_EQ(s.start, 0);
  EXPECT_EQ(s.end, 10000);
  rig.manager->stopPlayback();
}

TEST(TapePlayback, StoppingReleasesTheVoice) {
  TempDir dir;
  HostRig rig;
  loadTone(rig, dir, 200000 / 2);
  rig.manager->startPlayback();
  rig.run(4096);
  rig.manager->stopPlayback();
  std::vector<int16_t> out;
  rig.run(2 * 44100, 256, &out);
  // The release (0.45: five times its square, about one second) fades and then ends.
  EXPECT_GT(peakOf(out, 2 * 30000, 2 * 31000), 1000);
  EXPECT_EQ(peakOf(out, 2 * 46000), 0);
  EXPECT_EQ(rig.engine->countActiveVoices(), 0);
}

// The largest jump between neighbouring frames of the left channel.
int largestStep(const std::vector<int16_t>& v) {
  int step = 0;
  for (size_t i = 2; i < v.size(); i += 2) step = std::max(step, std::abs(int(v[i]) - int(v[i - 2])));
  return step;
}

// The tape keeps one buffer for good: a load refills it in place. A voice still playing the old
// tape, one releasing after Stop as much as one playing, goes on with what it was playing and
// fades to silence within AudioTape::kFadeFrames, without a jump, however loud it was; nothing of
// the new file plays until playback starts again, a playback note still queued included.
TEST(TapePlayback, ALoadFadesTheTapesVoicesOutAndRefillsItsOneBuffer) {
  TempDir dir;
  HostRig rig;
  loadTone(rig, dir, 100000);
  const float* buffer = rig.manager->getSampleBuffer();
  const std::string other = dir.file("other.wav");
  ASSERT_EQ(
      writeSoundFile(other, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 44100, 2, 100000, [](int64_t, int) { return -0.25f; }),
      "");
  const uint64_t refused = rig.engine->diagnostics().refusedEvents.load();
  const size_t fadeEnd = 2 * (AudioTape::kFadeFrames + 256);  // the fade and one block, interleaved

  rig.manager->startPlayback();
  rig.run(4096);
  rig.manager->stopPlayback();
  rig.run(1024);
  ASSERT_EQ(rig.engine->countActiveVoices(), 1);  // still releasing
  std::vector<int16_t> before;
  rig.run(512, 256, &before);
  const int level = peakOf(before);
  ASSERT_GT(level, 5000);
  rig.manager->loadFile(other);
  EXPECT_EQ(rig.manager->getSampleBuffer(), buffer);
  EXPECT_EQ(rig.manager->getPlaybackInstrument()->samples[0].data, buffer);
  EXPECT_EQ(rig.manager->getSampleLength(), 100000);
  std::vector<int16_t> out(before);
  rig.run(8192, 256, &out);
  const std::vector<int16_t> after(out.begin() + static_cast<ptrdiff_t>(before.size()), out.end());
  EXPECT_GT(peakOf(after, 0, 64), level / 2) << "the releasing voice was cut off";
  EXPECT_EQ(peakOf(after, fadeEnd), 0) << "the released voice played on into the new file";
  EXPECT_LT(largestStep(out), level / 4) << "the tape clicked at the load";

  // A load while playing ends playback with the same fade.
  rig.run(2 * 44100);
  ASSERT_EQ(rig.engine->countActiveVoices(), 0);
  rig.manager->startPlayback();
  rig.run(2048);
  out.clear();
  rig.run(256, 256, &out);            // the steady level before the load
  EXPECT_NEAR(peakOf(out), 8192, 2);  // -0.25 read back as -8192 / 32767
  rig.manager->loadFile(dir.file("tone.wav"));
  EXPECT_EQ(rig.manager->getSampleBuffer(), buffer);
  EXPECT_FALSE(rig.manager->inPlayback());
  EXPECT_EQ(rig.manager->getPlaybackFrame(), -1);
  rig.manager->stopPlayback();  // nothing left to release
  rig.run(4096, 256, &out);
  EXPECT_LT(largestStep(out), 8192 / 4) << "the playing tape was cut off";
  EXPECT_EQ(peakOf(out, 2 * 256 + fadeEnd), 0) << "the new file played";

  // A playback note not yet due goes with the load: nothing of the new file plays.
  rig.run(2 * 44100);
  rig.manager->startPlayback();
  rig.manager->loadFile(other);
  out.clear();
  rig.run(2 * 44100, 256, &out);
  EXPECT_EQ(peakOf(out), 0);
  EXPECT_EQ(rig.engine->countActiveVoices(), 0);
  EXPECT_EQ(rig.engine->eventsInUse(), 0);
  EXPECT_EQ(rig.engine->diagnostics().refusedEvents.load(), refused);
  EXPECT_EQ(rig.engine->diagnostics().chainMismatches.load(), 0u);
}

// Playback started at once after a load waits for the old take's fade: the two files never sound
// together, whenever the render thread comes between the load and the start.
TEST(TapePlayback, PlaybackStartedRightAfterALoadWaitsForTheFade) {
  TempDir dir;
  HostRig rig;
  const std::string first = dir.file("first.wav"), other = dir.file("other.wav");
  ASSERT_EQ(
      writeSoundFile(first, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 44100, 2, 100000, [](int64_t, int) { return 0.25f; }),
      "");
  ASSERT_EQ(
      writeSoundFile(other, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 44100, 2, 100000, [](int64_t, int) { return -0.25f; }),
      "");
  rig.manager->loadFile(first);
  rig.manager->startPlayback();
  rig.run(4096);
  rig.manager->loadFile(other);
  rig.manager->startPlayback();
  std::vector<int16_t> out;
  rig.run(4096, 256, &out);
  size_t firstNegative = out.size(), lastPositive = 0;
  for (size_t i = 0; i < out.size(); ++i) {
    if (out[i] > 0) lastPositive = i;
    if (out[i] < 0 && firstNegative == out.size()) firstNegative = i;
  }
  ASSERT_LT(firstNegative, out.size()) << "the new file never played";
  EXPECT_GT(lastPositive, 0u) << "the old take was cut off, not faded";
  EXPECT_LT(lastPositive, firstNegative) << "the old take's fade and the new file sounded together";
}

// Files of one level each: left 0.5 and right 0.25, or left -0.25 and right 0.5, as the output
// hears them.
struct LevelFile {
  std::string path;
  int left;
};

LevelFile writeLevelFile(const TempDir& dir, const char* name, float left, float right) {
  const std::string path = dir.file(name);
  EXPECT_EQ(writeSoundFile(path, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 44100, 2, 60000,
                           [=](int64_t, int c) { return c == 0 ? left : right; }),
            "");
  return {path, static_cast<int>(left * 32767.0f)};
}

// Frames of the interleaved output, from frame `from` on, whose left channel is not the file's.
int framesNotOf(const LevelFile& f, const std::vector<int16_t>& out, size_t from) {
  int wrong = 0;
  for (size_t i = 2 * from; i < out.size(); i += 2) wrong += std::abs(out[i] - f.left) > 2;
  return wrong;
}

// Loads follow each other faster than the tape player's release (about a second): each one fades
// the voice that plays out into a tail, and the playback started after it must sound, on its own
// file alone, every time. The order is that of the threads test that once found it silent: load,
// the loop switch, play, and on every third round stop before the next load.
TEST(TapePlayback, PlaybackAfterLoadsInQuickSuccessionAlwaysSounds) {
  TempDir dir;
  HostRig rig;
  const LevelFile files[] = {writeLevelFile(dir, "a.wav", 0.5f, 0.25f), writeLevelFile(dir, "b.wav", -0.25f, 0.5f)};
  const uint64_t refused = rig.engine->diagnostics().refusedEvents.load();
  for (int round = 0; round < 8; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    const LevelFile& f = files[round % 2];
    rig.manager->loadFile(f.path);
    rig.manager->setLoopPlayback(round % 4 < 2);
    rig.manager->startPlayback();
    std::vector<int16_t> out;
    rig.run(2048, 256, &out);
    EXPECT_EQ(framesNotOf(f, out, AudioTape::kFadeFrames + 256), 0) << "after the fade, not the new file alone";
    EXPECT_GE(rig.manager->getPlaybackFrame(), 1024) << "no voice plays the new file";
    if (round % 3 == 0) rig.manager->stopPlayback();
  }
  EXPECT_EQ(rig.engine->diagnostics().refusedEvents.load(), refused) << "a playback note ended unheard";
  EXPECT_EQ(rig.engine->diagnostics().chainMismatches.load(), 0u);
}

// What a load fades out is a tail that plays once and is then over: the loop switch turned on
// afterwards does not bring it back, and its voice leaves with the fade rather than holding one
// of the player's few voices through a silent release.
TEST(TapePlayback, AFadedTailPlaysOnceAndItsVoiceEndsWithIt) {
  TempDir dir;
  HostRig rig;
  loadTone(rig, dir, 100000);
  rig.manager->setLoopPlayback(true);
  rig.manager->startPlayback();
  rig.run(4096);
  rig.manager->loadFile(dir.file("tone.wav"));
  rig.manager->setLoopPlayback(true);
  std::vector<int16_t> out;
  rig.run(4096, 256, &out);
  EXPECT_GT(peakOf(out, 0, 2 * 128), 5000) << "the fade did not start where the tape was";
  EXPECT_EQ(peakOf(out, 2 * (AudioTape::kFadeFrames + 256)), 0) << "the faded tail played again";
  EXPECT_EQ(rig.engine->countActiveVoices(), 0);
  EXPECT_EQ(rig.engine->eventsInUse(), 0);
}

// A playback note still queued when the next load comes never sounds, and the load fades the
// voice still sounding from the load before it as any other, without a click.
TEST(TapePlayback, ALoadBeforeAQueuedPlaybackStartsKeepsTheFadeGoing) {
  TempDir dir;
  HostRig rig;
  loadTone(rig, dir, 100000);
  const LevelFile other = writeLevelFile(dir, "other.wav", -0.25f, 0.5f);
  rig.manager->startPlayback();
  rig.run(4096);
  std::vector<int16_t> out;
  rig.run(256, 256, &out);
  const int level = peakOf(out);
  ASSERT_GT(level, 10000);
  rig.manager->loadFile(other.path);
  rig.manager->startPlayback();  // queued for the end of the fade
  rig.manager->loadFile(other.path);
  rig.run(4096, 256, &out);
  EXPECT_GT(peakOf(out, 2 * 256, 2 * 256 + 64), level / 2) << "the fade was cut off";
  EXPECT_LT(largestStep(out), level / 4) << "the tape clicked at the second load";
  EXPECT_EQ(peakOf(out, 2 * 256 + 2 * (AudioTape::kFadeFrames + 256)), 0) << "the queued playback sounded";
  EXPECT_EQ(rig.engine->countActiveVoices(), 0);
  EXPECT_EQ(rig.engine->eventsInUse(), 0);
  EXPECT_FALSE(rig.manager->inPlayback());

  rig.manager->startPlayback();
  out.clear();
  rig.run(2048, 256, &out);
  EXPECT_EQ(framesNotOf(other, out, 1024), 0) << "the next playback is not the new file";
}

TEST(ClickModes, WhoSwitchesTheClick) {
  HostRig rig;
  struct Step {
    const char* what;
    int mode;
    bool recording;
    bool running;
  };
  const Step steps[] = {
      {"on", 1, false, true},
      {"only while recording, not recording: stops it", 2, false, false},
      {"on again", 1, false, true},
      {"only while recording, recording: keeps it", 2, true, true},
      {"off", 0, true, false},
      {"off again", 0, false, false},
      {"out of range counts as the nearest mode", 7, false, false},
      {"negative", -1, false, false},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    if (s.recording && !rig.manager->isRecording()) rig.manager->startRecord();
    if (!s.recording && rig.manager->isRecording()) rig.manager->stopRecord();
    rig.manager->setClickMode(s.mode);
    EXPECT_EQ(rig.manager->inClick(), s.running);
    EXPECT_EQ(rig.manager->getClick()->isOn(), s.running);
  }
  EXPECT_EQ(rig.manager->getClickMode(), 0);
}

TEST(ClickModes, TheClickSoundsOnTheBeat) {
  HostRig rig;
  rig.manager->startClick();
  std::vector<int16_t> out;
  rig.run(44100, 256, &out);  // 120 BPM: beats at 0 and 22050
  EXPECT_GT(peakOf(out, 0, 2 * 2000), 1000);
  EXPECT_EQ(peakOf(out, 2 * 15000, 2 * 22050), 0);
  EXPECT_GT(peakOf(out, 2 * 22050, 2 * 24050), 1000);
  rig.manager->stopClick();
  out.clear();
  rig.run(44100, 256, &out);
  EXPECT_EQ(peakOf(out, 2 * 12000), 0);
}

}  // namespace
}  // namespace fenz::test
