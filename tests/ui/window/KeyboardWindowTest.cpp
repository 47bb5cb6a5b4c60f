// The on-screen keyboard in a real window on an X server (run under xvfb-run), playing the
// synthesizer as the application does: the shared audio manager and rack set up in start-up's
// order, a manual null output stepped by hand, and the keyboard made as a form makes it. The mouse
// plays a note through the window system, the rendered sound is not silent, and a drag scrolls the
// keyboard under the pointer while the key sounds.
#define QTEST_QPA_MOUSE_HANDLING
#include <gtest/gtest.h>

#include <QDir>
#include <QScreen>
#include <QTest>
#include <algorithm>
#include <cstdlib>
#include <memory>
#include <vector>

#include "engine/core/AudioEngine.h"
#include "host/audio/AudioManager.h"
#include "host/rack/AudioRack.h"
#include "platform/audio_output/NullOutput.h"
#include "platform/settings/Settings.h"
#include "support/TempDir.h"
#include "ui/keyboard/KeyboardView.h"

namespace {

class Delegate : public KeyboardDelegate {
 public:
  int getInstrument() override { return 0; }
  int getPerformerIdxForKeyboardView(KeyboardView*) override { return 0; }
  bool isTransPerformer(KeyboardView*) override { return false; }
};

// The shared manager and rack as start-up makes them, playing into a null output stepped by hand.
class Synth {
 public:
  Synth() {
    AudioManagerOptions mo;
    mo.resourceDir = FENZ_RESOURCE_DIR;
    AudioManager& manager = AudioManager::create(30.0f, 16, 64, false, mo);
    AudioRack& rack = AudioRack::create(manager, AudioRackOptions{FENZ_RESOURCE_DIR});
    rack.setCountPerformer(3);
    rack.setMaxVoicesActive(10);
    rack.setSampleLag(0);
    rack.setInstruments(0, 0, 1);
    rack.initPerformer(0, 0, 0, 128);
    rack.initPerformer(1, 0, 0, 128);
    rack.initArpeggiatorForInstrument(0, 0, 1);
    rack.initPerformer(2, 0, 0, 128);
    rack.loadDefaultBank(0, folder_.path());
    rack.selectProgram(0, 0);
    fenz::NullOutput::Options no;
    no.mode = fenz::NullOutput::Mode::Manual;
    auto out = std::make_unique<fenz::NullOutput>(no);
    output_ = out.get();
    started_ = manager.startAudio(nullptr, nullptr, std::move(out));
  }
  ~Synth() {
    AudioManager::sharedManager()->stopAudio();
    AudioRack::destroy();
    AudioManager::destroy();
  }
  bool started() const { return started_; }
  AudioRack& rack() { return *AudioRack::sharedRack(); }
  // The loudest sample of the next frames.
  int play(int frames) {
    std::vector<int16_t> block(2 * 256);
    int peak = 0;
    for (int done = 0; done < frames; done += 256) {
      output_->step(256, block.data());
      for (int16_t s : block) peak = std::max(peak, std::abs(static_cast<int>(s)));
    }
    return peak;
  }

 private:
  fenz::test::TempDir folder_;
  fenz::NullOutput* output_ = nullptr;
  bool started_ = false;
};

TEST(RealWindow, TheMousePlaysTheKeyboardThroughTheRackIntoTheOutput) {
  ASSERT_EQ(QGuiApplication::platformName(), "xcb") << "run under xvfb-run with QT_QPA_PLATFORM=xcb";
  fenz::test::TempDir home;
  fenz::Settings settings(home.file("FenzSynth.ini"));
  fenz::Settings::setShared(&settings);
  Synth synth;
  ASSERT_TRUE(synth.started());
  EXPECT_EQ(synth.play(2048), 0) << "silent before a key";

  QWidget window;
  window.setWindowTitle("FenzSynth keyboard");
  window.resize(1024, 300);
  auto* keys = new KeyboardView(&window);  // as the main screen's form makes it
  keys->setGeometry(0, 0, 1024, 300);
  Delegate delegate;
  keys->setDelegate(&delegate);
  keys->awakeFromNib();
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

  // Middle C, low on its white key (the scroll position's default puts it at the window's left).
  const int w = static_cast<int>(keys->model().dims().whiteKeyWidth);
  const QPoint c(w / 2, 260);
  ASSERT_EQ(keys->calcKeyForPoint(keys->mapFrom(&window, c), nullptr) + 36, 60);
  QTest::mousePress(&window, Qt::LeftButton, {}, c);
  EXPECT_TRUE(synth.rack().isKeyOn(60, 0));
  EXPECT_TRUE(keys->isKeyDown(60));
  const int held = synth.play(8192);
  EXPECT_GT(held, 500) << "the rendered blocks are silent";

  // A drag past the dead zone scrolls the keyboard with the pointer; the key keeps sounding.
  const int x0 = keys->x();
  for (int dx = 10; dx <= 120; dx += 10) QTest::mouseMove(&window, c + QPoint(dx, 0));
  EXPECT_EQ(keys->x(), x0 + 120);
  EXPECT_TRUE(synth.rack().isKeyOn(60, 0));
  EXPECT_GT(synth.play(2048), 500);

  QTest::mouseRelease(&window, Qt::LeftButton, {}, c + QPoint(120, 0));
  EXPECT_FALSE(synth.rack().isKeyOn(60, 0));
  EXPECT_FALSE(keys->isKeyDown(60));
  int frames = 0;
  while (AudioManager::sharedManager()->getEngine()->countActiveVoices() > 0 && frames < 44100 * 10)
    frames += (synth.play(4096), 4096);
  EXPECT_EQ(AudioManager::sharedManager()->getEngine()->countActiveVoices(), 0) << "the note ends after its release";

  // A chord held for the picture of what the X server shows.
  keys->pressKey(64, 1);
  keys->pressKey(67, 0.6f, AudioManager::sharedManager()->currentSampleTime(), 1);
  QTest::qWait(50);
  QDir().mkpath(FENZ_SCREENSHOT_DIR);
  const QPixmap shot = window.screen()->grabWindow(window.winId());
  EXPECT_FALSE(shot.isNull());
  shot.save(FENZ_SCREENSHOT_DIR "/keyboard-window-xcb.png");
  keys->allKeysOff();
  fenz::Settings::setShared(nullptr);
}

}  // namespace
