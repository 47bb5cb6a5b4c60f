// fenzsynth in a real window on an X server (run under xvfb-run): the program itself starts,
// takes a second start's file (telling it what became of it) and quits on SIGTERM leaving its settings; and the
// application, started in this process as fenzsynth starts it, is photographed at start-up and on its main screen in
// both families.
#define QTEST_QPA_MOUSE_HANDLING
#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTest>
#include <fstream>

#include "app/support/AppHarness.h"
#include "common/PatchCodec.h"
#include "engine/core/AudioEngine.h"
#include "ui/keyboard/KeyboardView.h"
#include "ui/views/PrepareView.h"

namespace {

using namespace fenz;
using fenz::test::AppHarness;
using ui::DeviceFamily;

QString screenshotPath(const QString& name) {
  QDir().mkpath(FENZ_SCREENSHOT_DIR);
  return QString(FENZ_SCREENSHOT_DIR) + "/" + name + ".png";
}

const char* familyName(DeviceFamily f) {
  return f == DeviceFamily::kPhone ? "phone" : "tablet";
}

TEST(AppWindow, StartUpAndTheMainScreenOfEachFamily) {
  for (DeviceFamily family : {DeviceFamily::kTablet, DeviceFamily::kPhone}) {
    SCOPED_TRACE(familyName(family));
    AppHarness app(family);
    app.delegate = std::make_unique<FenzSynthAppDelegate>(app.options);
    QObject::connect(app.delegate.get(), &FenzSynthAppDelegate::mainScreenShown, [&] { app.shown = true; });
    app.delegate->didFinishLaunching(QUrl());
    QWidget* window = app.delegate->window();
    const auto size = ui::familyWindowSize(family);
    EXPECT_EQ(window->size(), QSize(size.width, size.height));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    // The start-up picture with its progress bar, before the timer sees preparation finished.
    app.delegate->prepareView()->setProgress(0.5f);
    EXPECT_TRUE(window->grab().save(screenshotPath(QString("app-startup-%1").arg(familyName(family)))));

    ASSERT_TRUE(test::runEventLoopUntil([&] { return app.shown; }));
    EXPECT_EQ(app.delegate->prepareView(), nullptr) << "the start-up picture is gone";
    QTest::qWait(50);
    EXPECT_TRUE(window->grab().save(screenshotPath(QString("app-main-%1").arg(familyName(family)))));
  }
}

// The real program: its own process, window and log.
class Program {
 public:
  explicit Program(const test::TempDir& dir) {
    env_ = QProcessEnvironment::systemEnvironment();
    env_.insert("FENZ_DATA_DIR", QString::fromStdString(dir.file("data")));
    env_.insert("FENZ_MEDIA_DIR", QString::fromStdString(dir.file("media")));
    env_.insert("FENZ_CONFIG_DIR", QString::fromStdString(dir.file("config")));
    env_.insert("FENZ_AUDIO_API", "null");
    env_.insert("QT_QPA_PLATFORM", "xcb");
    logPath_ = QString::fromStdString(dir.file("data/KelvanePrivate/log.txt"));
    iniPath_ = QString::fromStdString(dir.file("config/FenzSynth.ini"));
  }
  void start(QProcess& p, const QStringList& args) {
    p.setProcessEnvironment(env_);
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(FENZ_PROGRAM, args);
  }
  QString log() const {
    QFile f(logPath_);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
  }
  bool waitForLog(const QString& text, int ms = 20000) const {
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms) {
      if (log().contains(text)) return true;
      QTest::qWait(50);
    }
    return false;
  }
  const QString& iniPath() const { return iniPath_; }

 private:
  QProcessEnvironment env_;
  QString logPath_, iniPath_;
};

TEST(AppWindow, TheProgramStartsTakesASecondStartsFileAndQuitsLeavingItsSettings) {
  test::TempDir dir;
  Program program(dir);
  QProcess first;
  program.start(first, {"--midi", "none"});
  ASSERT_TRUE(first.waitForStarted(10000));
  ASSERT_TRUE(program.waitForLog("Start-up:")) << first.readAll().toStdString();
  EXPECT_TRUE(program.log().contains("MainViewController::prepare END"));

  // A sound file opened from a second start goes to the first, and the second start hears that it
  // is not a sound.
  const std::string patch = dir.file("some.fenz");
  std::ofstream(patch) << *compressStrToBase64("not a program but encoded");
  QProcess second;
  program.start(second, {QString::fromStdString(patch)});
  ASSERT_TRUE(second.waitForFinished(15000));
  const QString said = QString::fromUtf8(second.readAll());
  EXPECT_EQ(second.exitCode(), 1) << said.toStdString();
  EXPECT_TRUE(said.contains("fenzsynth: the running FenzSynth cannot open that: \u201Csome.fenz\u201D"))
      << said.toStdString();
  EXPECT_TRUE(program.waitForLog(QString::fromStdString("openURL file://" + patch)));
  // Without an argument the window comes forward.
  QProcess third;
  program.start(third, {});
  ASSERT_TRUE(third.waitForFinished(15000));
  EXPECT_EQ(third.exitCode(), 0) << third.readAll().toStdString();

  // SIGTERM quits as closing the window does: the settings are written, and the program ends.
  first.terminate();
  ASSERT_TRUE(first.waitForFinished(15000));
  EXPECT_EQ(first.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(first.exitCode(), 0);
  EXPECT_TRUE(program.log().contains("FenzSynth ends"));
  QFile ini(program.iniPath());
  ASSERT_TRUE(ini.open(QIODevice::ReadOnly)) << "the settings file is written at the end";
  const QByteArray settings = ini.readAll();
  EXPECT_TRUE(settings.contains("Keyboard%20Scroll%20Position")) << settings.data();
  EXPECT_TRUE(settings.contains("Dual%20Keyboard%20Scroll%20Position")) << settings.data();
}

// Two starts at the same moment, on the same data folder: exactly one becomes the program, the
// other hands over to it (its window comes forward) and ends without a word.
TEST(AppWindow, TwoStartsAtTheSameMomentLeaveOneProgram) {
  test::TempDir dir;
  Program program(dir);
  QProcess a, b;
  program.start(a, {"--midi", "none"});
  program.start(b, {"--midi", "none"});
  ASSERT_TRUE(a.waitForStarted(10000));
  ASSERT_TRUE(b.waitForStarted(10000));
  ASSERT_TRUE(test::runEventLoopUntil([&] {
    return a.state() == QProcess::NotRunning || b.state() == QProcess::NotRunning;
  })) << "both copies still run";
  QProcess& ended = a.state() == QProcess::NotRunning ? a : b;
  QProcess& runs = &ended == &a ? b : a;
  EXPECT_EQ(ended.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(ended.exitCode(), 0);
  const QString said = QString::fromUtf8(ended.readAll());
  EXPECT_FALSE(said.contains("fenzsynth:")) << "the second start hands over silently: " << said.toStdString();
  ASSERT_EQ(runs.state(), QProcess::Running) << runs.readAll().toStdString();
  // The one left starts up fully, alone: one start-up in the shared log.
  ASSERT_TRUE(program.waitForLog("Start-up:")) << runs.readAll().toStdString();
  EXPECT_EQ(program.log().count("Start-up:"), 1);
  EXPECT_EQ(runs.state(), QProcess::Running);
  runs.terminate();
  ASSERT_TRUE(runs.waitForFinished(15000));
  EXPECT_EQ(runs.exitCode(), 0) << runs.readAll().toStdString();
}

// How many voices sound, read under the engine lock.
int soundingVoices() {
  AudioManager* m = AudioManager::sharedManager();
  if (!m) return 0;
  std::lock_guard<std::mutex> g(AudioManager::getLock());
  return m->getEngine()->countActiveVoices();
}

TEST(AppWindow, AMousePressOnAKeyPlaysANoteAndQuittingKeepsTheKeyboardPositions) {
  AppHarness app(DeviceFamily::kTablet);
  app.options.makeOutput = nullptr;  // the paced silent output, as on a machine without sound
  app.options.output.api = "null";
  ASSERT_TRUE(app.start());
  QWidget* window = app.delegate->window();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
  KeyboardView* keys = app.main().keysView();
  ASSERT_EQ(keys->parentWidget(), app.main().view());

  // The middle of the visible window, low in the key band: a white key.
  const QPoint inWindow(window->width() / 2, keys->y() + keys->height() - 20);
  const QPoint onKeys = keys->mapFrom(window, inWindow);
  float velocity = 0;
  const int key = 36 + keys->calcKeyForPoint(onKeys, &velocity);
  QTest::mousePress(keys, Qt::LeftButton, {}, onKeys);
  EXPECT_TRUE(keys->isKeyDown(key));
  EXPECT_TRUE(app.rack().isKeyOn(static_cast<uint16_t>(key), 0));
  EXPECT_TRUE(test::runEventLoopUntil([] { return soundingVoices() > 0; }, 5.0)) << "the engine plays the note";
  EXPECT_TRUE(window->grab().save(screenshotPath("app-key-pressed-tablet")));
  QTest::mouseRelease(keys, Qt::LeftButton, {}, onKeys);
  EXPECT_FALSE(app.rack().isKeyOn(static_cast<uint16_t>(key), 0));

  // Closing the window quits: the keyboards' positions (one octave up from the stored 2) and the
  // settings are written first. (The quit itself ends an event loop, which this test does not run.)
  keys->scrollOctInc();
  window->close();
  QByteArray text;
  auto written = [&] {
    QFile ini(QString::fromStdString(app.install.settings.path()));
    text = ini.open(QIODevice::ReadOnly) ? ini.readAll() : QByteArray();
    return text.contains("\nKeyboard%20Scroll%20Position=3");
  };
  EXPECT_TRUE(test::runEventLoopUntil(written, 5.0)) << text.data();
  EXPECT_TRUE(text.contains("\nDual%20Keyboard%20Scroll%20Position=3")) << text.data();
}

}  // namespace
