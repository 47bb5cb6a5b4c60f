/*
 * Runs the whole start-up preparation against a fake machine, a temporary install and an output
 * that makes no sound, then checks what it built. The fixture's run() calls prepare on a second
 * thread while the test's thread serves the event loop that the interface steps need. Those steps
 * and the progress values go into one trace, so their order relative to each other can be
 * compared. The rack and the audio manager are shared by the whole process, so they are destroyed
 * after each test, and also between the cases of a table.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <thread>

#include "app/device/Preparation.h"
#include "app/support/AppTestKit.h"
#include "engine/core/AudioEngine.h"
#include "engine/core/AudioEvent.h"
#include "host/audio/AudioManager.h"
#include "host/rack/AudioRack.h"
#include "platform/audio_output/NullOutput.h"
#include "platform/main_thread/QtMainThreadPoster.h"

namespace {

using namespace fenz;
using fenz::test::onMainThread;

// Records every interface step and progress value in the order the main thread sees them.
class RecordingSteps final : public PrepareSteps {
 public:
  std::vector<std::string> trace;
  int offMainThread = 0;
  // Both flags start as the opposite of what the order test expects, so a step that is never
  // called fails the check too.
  bool audioRunningAtPlayMode = true;
  bool audioRunningAtMenu = false;

  void applyPlayMode(AudioRack& rack, int mode) override {
    note("playMode " + std::to_string(mode));
    audioRunningAtPlayMode = audioRunning();
    // Leaves a mark on the rack that StoredValuesAreReadWithinTheirRanges reads back as performer
    // mode 1.
    if (mode == 1) rack.setMono(0);
  }
  void prepareGeometry() override { note("geometry"); }
  void setExpressionParam(int param, int group) override {
    note("expression " + std::to_string(param) + " " + std::to_string(group));
  }
  void loadMenuImages() override { note("menuImages"); }
  void prepareMenu() override {
    note("menu");
    audioRunningAtMenu = audioRunning();
  }
  void prepareScreens() override { note("screens"); }
  void removeAboutView() override { note("removeAbout"); }
  // Not part of PrepareSteps: the tests pass it to prepare as the progress callback. One decimal
  // as text keeps float rounding out of the comparison, so 0.1f is noted as "0.1".
  void progress(float p) {
    char text[16];
    std::snprintf(text, sizeof text, "%.1f", static_cast<double>(p));
    note(text);
  }

 private:
  static bool audioRunning() {
    AudioManager* m = AudioManager::sharedManager();
    // Either pointer may be null when a step comes before the audio is set up; that counts as not
    // running.
    return m && m->getOutput() && m->getOutput()->isRunning();
  }
  // The trace has no lock. Calls off the main thread are counted rather than stopped, and the
  // order test expects that count to be 0.
  void note(std::string s) {
    if (!onMainThread()) ++offMainThread;
    trace.push_back(std::move(s));
  }
};

// A main thread that runs work only when the start-up thread waits for it: posted work queues, and
// runAndWait runs the queue, then its own work, on the caller's thread.
class WaitOnlyMainThread final : public MainThreadPoster {
 public:
  void post(std::function<void()> work) override { queue_.push_back(std::move(work)); }
  // Queued work runs first, in the order it was posted, so a progress report posted before a
  // waiting step is also noted before it. The size is read again on each pass, so work posted
  // meanwhile is run as well.
  void runAndWait(const std::function<void()>& work) override {
    for (size_t i = 0; i < queue_.size(); ++i) queue_[i]();
    queue_.clear();
    work();
  }
  bool isMainThread() const override { return true; }
  size_t pending() const { return queue_.size(); }

 private:
  std::vector<std::function<void()>> queue_;
};

class Preparation : public testing::Test {
 protected:
  ~Preparation() override {
    // The rack goes before the manager. This body runs before the fixture's members are destroyed,
    // so the install folder and the recorded steps still exist at this point.
    AudioRack::destroy();
    AudioManager::destroy();
  }

  // Prepares on a start-up thread of its own while this thread runs the main loop.
  Prepared run(DeviceReaders machine) {
    PrepareEnvironment env;
    env.readers = std::move(machine);
    env.settings = &install.settings;
    env.folders = install.folders;
    env.resourceDir = FENZ_RESOURCE_DIR;
    env.makeOutput = [this] {
      auto out = std::make_unique<NullOutput>(NullOutput::Options{NullOutput::Mode::Manual, 256, 4096});
      // The caller gets ownership; the plain pointer is kept so that a test can step the output,
      // and is good only until the output is destroyed.
      output = out.get();
      return out;
    };
    env.setLoopWorkCycles = [this](int n) { loopWorkCycles = n; };
    Prepared result;
    std::atomic<bool> done{false};
    std::thread startUp([&] {
      result = prepare(env, steps, [this](float p) { steps.progress(p); });
      // Stored after result is written. The release here pairs with the acquire in the wait below.
      done.store(true, std::memory_order_release);
    });
    // The loop has to run before the join: steps handed to this thread would otherwise wait for a
    // thread that is itself waiting. The outcome is checked after the join, because destroying a
    // std::thread that is still joinable ends the program.
    const bool finished = test::runEventLoopUntil([&] { return done.load(std::memory_order_acquire); });
    startUp.join();
    EXPECT_TRUE(finished);
    return result;
  }

  QtMainThreadPoster poster;
  test::FreshInstall install;
  RecordingSteps steps;
  NullOutput* output = nullptr;
  // No case expects -1, so a callback that is never called shows up as a mismatch.
  int loopWorkCycles = -1;
};

TEST_F(Preparation, StepsRunInOrderWithTheInterfaceStepsOnTheMainThread) {
  test::LogCapture log;
  ASSERT_TRUE(log.started());
  setMainThreadPoster(&poster);
  const Prepared p = run(test::fakeMachine("x86_64", 2400, uint64_t{8} << 30));
  // The poster is a member of the fixture and ends with the test, so the global pointer to it is
  // cleared.
  setMainThreadPoster(nullptr);

  EXPECT_EQ(steps.trace,
            (std::vector<std::string>{"0.1", "0.3", "playMode 0", "0.5", "geometry", "expression 65 0", "menuImages",
                                      "0.6", "0.7", "menu", "screens", "0.8", "removeAbout", "0.9"}));
  EXPECT_EQ(steps.offMainThread, 0);
  // Together these two place the start of the audio after the play mode step and before the menu
  // step.
  EXPECT_FALSE(steps.audioRunningAtPlayMode) << "audio starts only once the rack is set up";
  EXPECT_TRUE(steps.audioRunningAtMenu);
  EXPECT_TRUE(p.audioStarted);

  FenzLogFlush();
  // Memory is given in millions of bytes, cut to a whole number: 8 << 30 is 8,589,934,592 bytes,
  // which logs as 8589 MB.
  const std::vector<std::string> want = {"MainViewController::prepare START",
                                         "Zive Rozor OREV Version 2.6",
                                         "HW Machine x86_64",
                                         "OS Release Debian GNU/Linux 12 (bookworm)",
                                         "CPU Speed 2400 MHz",
                                         "Memory 8589 MB",
                                         "setMaxVoicesActive 10 with load control NO",
                                         "MidiHandler Loop Work Cycles 1",
                                         "MainViewController::prepare END"};
  std::vector<std::string> got = log.messages();
  // Drops messages that are not in the wanted list but keeps repeats, so a wanted line that is
  // missing, logged twice or out of order still fails.
  std::erase_if(got, [&](const std::string& m) { return std::find(want.begin(), want.end(), m) == want.end(); });
  EXPECT_EQ(got, want);

  // The folders exist and the stored sound plays.
  EXPECT_TRUE(std::filesystem::is_directory(install.folders.recordsDir));
  EXPECT_TRUE(std::filesystem::is_directory(install.folders.mediaDir));
  EXPECT_TRUE(std::filesystem::is_regular_file(install.folders.privateDir + "/DefaultBank0"));
  AudioRack& rack = *p.rack;
  EXPECT_EQ(rack.getProgramTitle(0, 0), rack.getProgramTitle(p.currentPrgIdx, 0));
  ASSERT_NE(rack.getPerformer(2), nullptr);
  EXPECT_EQ(rack.getPerformer(3), nullptr) << "three performers";
}

TEST_F(Preparation, EveryProgressReportHasRunWhenItReturns) {
  // The start-up picture that shows the progress is freed as soon as preparation has ended.
  WaitOnlyMainThread mainThread;
  setMainThreadPoster(&mainThread);
  PrepareEnvironment env;
  env.readers = test::fakeMachine("x86_64", 2400, uint64_t{8} << 30);
  env.settings = &install.settings;
  env.folders = install.folders;
  env.resourceDir = FENZ_RESOURCE_DIR;
  env.makeOutput = [] {
    return std::make_unique<NullOutput>(NullOutput::Options{NullOutput::Mode::Manual, 256, 4096});
  };
  (void)prepare(env, steps, [this](float p) { steps.progress(p); });
  setMainThreadPoster(nullptr);
  // Queued work runs only inside runAndWait, so a report posted after the last wait would still be
  // counted here.
  EXPECT_EQ(mainThread.pending(), 0u);
  ASSERT_FALSE(steps.trace.empty());
  EXPECT_EQ(steps.trace.back(), "0.9");
}

TEST_F(Preparation, TheMachineSizesTheEngine) {
  // The rows sit on both sides of a limit: 149,999,999 bytes of memory give 30 seconds of tape and
  // 150,000,000 give 60. The speeds 600 and 529 MHz differ in voices, in voices in release and in
  // whether the governor starts.
  struct Case {
    std::optional<uint64_t> mhz;
    uint64_t memory;
    int voices, raster, cycles, inRelease;
    bool governor;
    float tapeSeconds;
  } cases[] = {
      {2400, uint64_t{8} << 30, 10, 64, 1, 4, false, 120.0f},
      {std::nullopt, 499999999, 10, 64, 1, 4, false, 60.0f},  // a speed not reported counts as 1000 MHz
      {600, 149999999, 6, 256, 5, 4, true, 30.0f},
      {529, 150000000, 4, 256, 5, 2, false, 60.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mhz ? std::to_string(*c.mhz) + " MHz" : "unknown speed");
    const Prepared p = run(test::fakeMachine("x86_64", c.mhz, c.memory));
    AudioEngine& engine = *p.audioManager->getEngine();
    EXPECT_EQ(engine.getMaxVoices(), 128);
    EXPECT_EQ(engine.getMaxVoicesActive(), c.voices);
    EXPECT_EQ(engine.getEventRaster(), c.raster);
    EXPECT_EQ(engine.getMaxVoicesInRelease(), c.inRelease) << "set before the first change of program";
    EXPECT_EQ(loopWorkCycles, c.cycles);
    EXPECT_FLOAT_EQ(p.audioManager->getMaximumSampleSeconds(), c.tapeSeconds);
    // The output is in manual mode, so the test moves it on itself before it asks whether the
    // governor has started.
    output->step(256);
    output->step(256);
    EXPECT_EQ(p.audioManager->governor().started(), c.governor);
    // The next case needs an engine sized from scratch. After this, output points to nothing
    // usable until run() sets it again.
    AudioRack::destroy();
    AudioManager::destroy();
    steps.trace.clear();
  }
}

TEST_F(Preparation, StoredValuesAreReadWithinTheirRanges) {
  install.settings.setString("Keyboard Mode", "1");
  install.settings.setString("Tuning 440", "432");
  install.settings.setIntegerArray("Initial Timbre Programs", {37});
  install.settings.setString("Initial Instrument", "5");  // no such instrument
  install.settings.setString("Midi Through", "YES");
  // This is a static shared by the whole process; setting it to 440 first means that 432 can only
  // come from prepare.
  AudioEvent::masterTune440 = 440.0f;
  const Prepared p = run(test::fakeMachine("x86_64", 2400, uint64_t{8} << 30));
  EXPECT_EQ(AudioEvent::masterTune440, 432.0f) << "the stored tuning";
  EXPECT_EQ(p.currentInstrument, 0);
  EXPECT_EQ(p.currentPrgIdx, 37);
  EXPECT_NE(std::find(steps.trace.begin(), steps.trace.end(), "playMode 1"), steps.trace.end());
  EXPECT_TRUE(p.rack->midiThrough());
  EXPECT_EQ(p.rack->getPerformerMode(0), 1);
  EXPECT_FALSE(p.rack->isInEditForInstrument(0));
}

}  // namespace
