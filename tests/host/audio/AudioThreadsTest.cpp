// The host's threads meeting: save threads against the main thread's next recording or load, arming
// and disarming while the render thread records, the loop-work hook against the engine lock, and a
// paced output running while the main thread plays the tape and the click. Run under
// ThreadSanitizer as well (the "AudioThreads" tests).

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <thread>

#include "host/audio/HostAudioTestKit.h"

namespace fenz::test {
namespace {

using namespace std::chrono_literals;

// Holds a save at its start until released.
class Gate {
 public:
  static void hold(void* self) { static_cast<Gate*>(self)->enter(); }
  void enter() {
    std::unique_lock<std::mutex> lk(m_);
    entered_ = true;
    cv_.notify_all();
    cv_.wait(lk, [&] { return open_; });
  }
  bool waitEntered() {
    std::unique_lock<std::mutex> lk(m_);
    return cv_.wait_for(lk, 10s, [&] { return entered_; });
  }
  void release() {
    std::lock_guard<std::mutex> lk(m_);
    open_ = true;
    cv_.notify_all();
  }

 private:
  std::mutex m_;
  std::condition_variable cv_;
  bool entered_ = false, open_ = false;
};

// Waits, for a long while at most so that a fault fails instead of hanging, until done says so.
template <class Done>
bool waitUntil(Done done) {
  const auto deadline = std::chrono::steady_clock::now() + 30s;
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(50us);
  }
  return true;
}

int64_t recordLevel(HostRig& rig, float level, uint64_t frames) {
  rig.synth.pattern = {level};
  rig.manager->startRecord();
  rig.noteOn(rig.manager->currentSampleTime());
  rig.run(frames);
  EXPECT_TRUE(rig.manager->stopRecord());
  return rig.manager->getSampleLength();
}

// Every frame of the file is (left, -left).
void expectLevel(const std::string& path, int16_t left, int64_t frames) {
  SF_INFO info{};
  const std::vector<int16_t> got = readShorts(path, &info);
  ASSERT_EQ(info.frames, frames) << path;
  for (size_t i = 0; i < got.size(); i += 2) {
    ASSERT_EQ(got[i], left) << path << " frame " << i / 2;
    ASSERT_EQ(got[i + 1], -left) << path << " frame " << i / 2;
  }
}

// `call` on a thread of its own: it must still be waiting while the save is held, and finish
// once the save is let go.
void expectWaitsForTheSave(HostRig& rig, Gate& gate, const std::function<void()>& call, bool startsASave = false) {
  ASSERT_TRUE(gate.waitEntered());
  std::atomic<bool> done{false};
  std::thread caller([&] {
    call();
    done.store(true);
  });
  std::this_thread::sleep_for(100ms);
  EXPECT_FALSE(done.load()) << "did not wait for the running save";
  EXPECT_TRUE(rig.manager->isInBackgroundSave());
  gate.release();
  caller.join();
  EXPECT_TRUE(done.load());
  if (!startsASave) {
    EXPECT_FALSE(rig.manager->isInBackgroundSave());
  }
}

TEST(AudioThreads, StartRecordWaitsForASlowSave) {
  TestLog log;
  HostRig rig;
  const int64_t frames = recordLevel(rig, 0.25f, 20000);
  Gate gate;
  rig.manager->tape().setSaveHook(Gate::hold, &gate);
  const std::string path = log.dir.file("lastRecording.wav");
  rig.manager->saveRecordingInBackground(path);
  expectWaitsForTheSave(rig, gate, [&] { rig.manager->startRecord(); });
  EXPECT_TRUE(rig.manager->isRecording());
  expectLevel(path, 8191, frames);
  EXPECT_TRUE(log.has("saveRecordingInThread START"));
  EXPECT_TRUE(log.has("saveRecordingInThread END"));
}

TEST(AudioThreads, LoadFileWaitsForASlowSaveAndTheSaveKeepsItsTake) {
  TestLog log;
  HostRig rig;
  const int64_t frames = recordLevel(rig, 0.25f, 20000);
  const std::string other = log.dir.file("other.wav");
  ASSERT_EQ(
      writeSoundFile(other, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 44100, 2, 30000, [](int64_t, int) { return -0.5f; }), "");
  Gate gate;
  rig.manager->tape().setSaveHook(Gate::hold, &gate);
  const std::string path = log.dir.file("lastRecording.wav");
  rig.manager->saveRecordingInBackground(path);
  expectWaitsForTheSave(rig, gate, [&] { rig.manager->loadFile(other); });
  expectLevel(path, 8191, frames);  // the take alone, nothing of the loaded file
  EXPECT_EQ(rig.manager->getSampleLength(), 30000);
  EXPECT_EQ(rig.manager->getSampleBuffer()[0], -16384.0f / 32767.0f);
}

TEST(AudioThreads, ASecondSaveJoinsTheFirst) {
  TestLog log;
  HostRig rig;
  const int64_t frames = recordLevel(rig, 0.25f, 20000);
  Gate gate;
  rig.manager->tape().setSaveHook(Gate::hold, &gate);
  rig.manager->saveRecordingInBackground(log.dir.file("first.wav"));
  rig.manager->tape().setSaveHook(nullptr, nullptr);
  expectWaitsForTheSave(
      rig, gate, [&] { rig.manager->saveRecordingInBackground(log.dir.file("second.wav")); }, true);
  rig.manager->waitForFinishingSave();
  expectLevel(log.dir.file("first.wav"), 8191, frames);
  expectLevel(log.dir.file("second.wav"), 8191, frames);
}

TEST(AudioThreads, ArmAndDisarmWhileTheRenderThreadRecords) {
  RigOptions o;
  o.tapeSeconds = 10.0f;
  HostRig rig(o);
  std::atomic<bool> stop{false};
  std::thread render([&] {
    while (!stop.load(std::memory_order_relaxed)) rig.output->step(300);
  });
  int kept = 0;
  for (int take = 0; take < 200; ++take) {
    rig.manager->startRecord();
    const AudioEventRef note = rig.noteOn(rig.manager->currentSampleTime());
    if (take % 10 == 0) {
      // Some takes stop only once they run, so that some are surely kept.
      ASSERT_TRUE(waitUntil([&] { return rig.manager->tape().getRecordPos() > 0; })) << "take " << take;
    } else if (take % 2) {
      std::this_thread::sleep_for(std::chrono::microseconds(200 + 37 * (take % 11)));
    }
    const bool got = rig.manager->stopRecord();
    const int64_t pos = rig.manager->tape().getRecordPos();
    ASSERT_FALSE(rig.manager->isRecording());
    if (got) {
      ++kept;
      ASSERT_EQ(rig.manager->getSampleLength(), pos);
    }
    // Whatever the render thread was doing at the stop, two more steps record nothing more.
    const int64_t stoppedAt = rig.manager->currentSampleTime();
    ASSERT_TRUE(waitUntil([&] { return rig.manager->currentSampleTime() >= stoppedAt + 600; })) << "take " << take;
    ASSERT_EQ(rig.manager->tape().getRecordPos(), pos) << "take " << take;
    ASSERT_FALSE(rig.manager->isRecording());
    rig.noteOff(rig.manager->currentSampleTime(), note);
  }
  stop.store(true);
  render.join();
  EXPECT_GT(kept, 0);
}

// Files load into the tape while the render thread plays it. Under ThreadSanitizer this shows
// that the render thread never reads the buffer while a load writes it; and every frame heard is
// a whole frame of one of the two files (left twice right, or right twice minus left).
TEST(AudioThreads, LoadingFilesWhileTheRenderThreadPlaysTheTape) {
  TempDir dir;
  RigOptions o;
  o.tapeSeconds = 2.0f;
  HostRig rig(o);
  const std::string a = dir.file("a.wav"), b = dir.file("b.wav");
  ASSERT_EQ(writeSoundFile(a, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 44100, 2, 40000,
                           [](int64_t, int c) { return c == 0 ? 0.5f : 0.25f; }),
            "");
  ASSERT_EQ(writeSoundFile(b, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 44100, 2, 60000,
                           [](int64_t, int c) { return c == 0 ? -0.25f : 0.5f; }),
            "");
  std::atomic<bool> stop{false};
  std::atomic<int64_t> heard{0}, mixed{0};
  std::thread render([&] {
    std::vector<int16_t> out(2 * 300);
    while (!stop.load()) {
      rig.output->step(300, out.data());
      for (size_t i = 0; i < out.size(); i += 2) {
        const int l = out[i], r = out[i + 1];
        if (l == 0 && r == 0) continue;
        heard.fetch_add(1);
        if (std::abs(l - 2 * r) > 2 && std::abs(r + 2 * l) > 2) mixed.fetch_add(1);
      }
    }
  });
  // A failed round stops the loop (the render thread must still be joined).
  for (int i = 0; i < 40 && !HasFailure(); ++i) {
    rig.manager->loadFile(i % 2 ? a : b);
    EXPECT_EQ(rig.manager->getSampleLength(), i % 2 ? 40000 : 60000);
    rig.manager->setLoopPlayback(i % 4 < 2);
    // Counted from before the start: here a file without the loop plays out in well under a
    // millisecond, which a main thread taken off the processor for a moment would miss.
    const int64_t before = heard.load();
    rig.manager->startPlayback();
    EXPECT_TRUE(waitUntil([&] { return heard.load() > before + 300; })) << "round " << i;
    if (i % 3 == 0) rig.manager->stopPlayback();  // some loads come while the voice releases
  }
  stop.store(true);
  render.join();
  EXPECT_EQ(mixed.load(), 0);
}

// The hook is reached while another thread holds the engine lock: it cannot run under it.
struct LockProbe {
  std::atomic<int> calls{0};
};
void probeHook(void* context) {
  static_cast<LockProbe*>(context)->calls.fetch_add(1);
}

TEST(AudioThreads, LoopWorkRunsOutsideTheEngineLock) {
  LockProbe probe;
  RigOptions o;
  o.loopWork = probeHook;
  o.loopWorkContext = &probe;
  HostRig rig(o);
  std::thread render;
  bool reached = false;
  {
    std::lock_guard<std::mutex> held(AudioManager::getLock());
    render = std::thread([&] { rig.output->step(256); });
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    while (probe.calls.load() == 0 && std::chrono::steady_clock::now() < deadline) std::this_thread::sleep_for(1ms);
    reached = probe.calls.load() == 1;
    EXPECT_EQ(rig.manager->currentSampleTime(), 0);  // the render itself waits for the lock
  }
  render.join();
  EXPECT_TRUE(reached) << "the loop-work hook waited for the engine lock";
  EXPECT_EQ(rig.manager->currentSampleTime(), 256);
}

// A paced output renders on its own thread while the main thread works the tape and the click.
TEST(AudioThreads, PacedOutputWhileTheMainThreadPlays) {
  TestLog log;
  TempDir dir;
  const std::string tone = dir.file("tone.wav");
  ASSERT_EQ(writeSoundFile(tone, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 44100, 2, 44100,
                           [](int64_t i, int) { return 0.3f * std::sin(0.02f * static_cast<float>(i)); }),
            "");
  StubSynth synth;
  AudioManagerOptions mo;
  mo.resourceDir = resourceDir();
  AudioManager& m = AudioManager::create(2.0f, 16, 64, true, mo);
  m.getEngine()->addInstrument(0, &synth);
  AudioOutputSettings s;
  s.api = "null";
  s.bufferFrames = 128;
  ASSERT_TRUE(m.startAudio(nullptr, nullptr, s));
  m.loadFile(tone);
  m.setClickMode(1);
  m.startPlayback();
  m.setPlaybackLoopLeft(1000, 20000);
  m.setLoopPlayback(true);
  m.startRecord();
  AudioEventRef note;
  {
    std::lock_guard<std::mutex> g(AudioManager::getLock());
    note = m.getEngine()->putOnEvent(m.currentSampleTime(), 60, -1, 1.0f, 1.0f, 0.5f, &synth);
  }
  // The paced output's thread renders while the main thread works; wait until it has begun.
  ASSERT_TRUE(waitUntil([&] { return m.currentSampleTime() > 0; })) << "the paced output does not render";
  int64_t last = m.currentSampleTime();
  bool clockOnlyGrows = true, positionsInWindow = true;
  for (int i = 0; i < 60; ++i) {
    std::this_thread::sleep_for(5ms);
    const int64_t now = m.currentSampleTime();
    clockOnlyGrows = clockOnlyGrows && now >= last;
    last = now;
    const int64_t pos = m.getPlaybackFrame();
    positionsInWindow = positionsInWindow && (pos == -1 || (pos >= 1000 && pos < 20000));
    if (i == 30) m.setClickMode(2);
  }
  m.stopRecord();
  m.setClickMode(2);
  m.saveRecordingInBackground(dir.file("take.wav"));
  m.stopPlayback();
  m.waitForFinishingSave();
  EXPECT_TRUE(clockOnlyGrows);
  EXPECT_TRUE(positionsInWindow);
  EXPECT_GT(last, 0);
  EXPECT_FALSE(m.inClick());
  AudioManager::destroy();
}

}  // namespace
}  // namespace fenz::test
