// A session with the program in a real window on an X server (run under xvfb-run), heard at the
// audio output of a JACK test server: the menu switches the screens, a knob turned with the mouse
// changes what plays, the save page saves the sound under a new name, and after a restart the name
// is in the save page's grid and the sound plays as it was saved.
#define QTEST_QPA_MOUSE_HANDLING
#include <gtest/gtest.h>

#include <QTest>
#include <cmath>
#include <filesystem>

#include "app/device/MainDefaults.h"
#include "app/screens/browser/SaveViewController.h"
#include "app/screens/editor/EditViewController.h"
#include "app/screens/perform/PerformViewController.h"
#include "app/screens/sound/SoundViewController.h"
#include "app/support/AppHarness.h"
#include "app/window/SoundFingerprint.h"
#include "platform/support/JackTestServer.h"
#include "ui/controls/FenzButton.h"
#include "ui/keyboard/KeyboardView.h"
#include "ui/lcd/DigiButton.h"
#include "ui/lcd/DigiField.h"
#include "ui/views/AboutViewController.h"

namespace {

using namespace fenz;
using fenz::test::AppHarness;

constexpr int kCutoff = 15;  // VcfCutOff, group 0: the first performance knob's
constexpr double kSameSound = 1.0;
constexpr double kOtherSound = 3.0;
constexpr char kName[] = "Bright Saw";  // short enough to show whole on a button

// The program as fenzsynth runs it, on folders and a settings file that outlive it, so that it
// can be started again on what the last run left.
class Session {
 public:
  Session(const AppFolders& folders, const std::string& iniPath) : settings_(iniPath) {
    app = std::make_unique<AppHarness>(ui::DeviceFamily::kTablet);
    registerMainScreenDefaults(settings_);
    Settings::setShared(&settings_);
    app->options.settings = &settings_;
    app->options.folders = folders;
    app->useJack("fenzsynth-session");
    registerBuiltScreens();
  }
  ~Session() {
    if (AudioManager* m = AudioManager::sharedManager()) m->stopAudio();
    app.reset();  // before the settings it reads
  }
  MainViewController& main() { return app->main(); }

  Settings settings_;
  std::unique_ptr<AppHarness> app;
};

class SessionWindow : public testing::Test {
 protected:
  void SetUp() override {
    const std::string started = server.start(48000, 256);
    ASSERT_TRUE(started.empty()) << "The JACK test server could not be started:\n" << started;
    folders.dataDir = root.file("data");
    folders.privateDir = folders.dataDir + "/FenzPrivate";
    folders.logDir = folders.dataDir + "/KelvanePrivate";
    folders.recordsDir = folders.privateDir + "/Records";
    folders.mailSpoolDir = folders.privateDir + "/Mail";
    folders.mediaDir = root.file("Documents/FenzSynth");
    std::filesystem::create_directories(folders.privateDir);
    std::filesystem::create_directories(folders.logDir);
    ASSERT_EQ(capture.open(server.name()), "");
  }

  // Starts the program and listens to its output.
  std::unique_ptr<Session> start() {
    auto s = std::make_unique<Session>(folders, root.file("config/FenzSynth.ini"));
    EXPECT_TRUE(s->app->start());
    window = s->app->delegate->window();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(window));
    // The keyboard's focus, for the name typed (the X server has no window manager to give it).
    window->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(window));
    EXPECT_EQ(capture.connectFrom("fenzsynth-session"), 2);
    return s;
  }
  void clickOn(QWidget* w) {
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(w->isVisible()) << w->objectName().toStdString();
    ASSERT_TRUE(w->isEnabled()) << w->objectName().toStdString();
    QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center());
    QCoreApplication::processEvents();
  }
  std::vector<double> listen(Session& s, const char* what) {
    return test::hearKeyboard(capture, window, s.main().keysView(), what);
  }
  SaveViewController* savePage(Session& s) {
    auto* second = dynamic_cast<EditViewController*>(s.main().screen(ScreenSlot::kEdit2));
    return second ? second->saveViewController() : nullptr;
  }

  test::JackTestServer server;  // first made, last gone
  test::JackAudioListener capture{48000 * 4};  // four seconds at the test server's rate
  test::TempDir root;
  AppFolders folders;
  QWidget* window = nullptr;
};

TEST_F(SessionWindow, TheMenuAKnobTheSavePageAndARestart) {
  std::vector<double> turned;
  {
    std::unique_ptr<Session> s = start();
    MainViewController& main = s->main();
    // The menu reaches each screen it lights.
    clickOn(main.menuButton(MenuRole::kAbout));
    EXPECT_TRUE(main.aboutViewController()->view()->isVisible());
    clickOn(main.aboutViewController()->view()->findChild<DigiButton*>("closeButton"));
    EXPECT_FALSE(main.aboutViewController()->view()->isVisible());
    clickOn(main.menuButton(MenuRole::kSave));
    EXPECT_TRUE(main.menuButton(MenuRole::kSave)->property("lit").toBool());
    ASSERT_NE(savePage(*s), nullptr);
    EXPECT_TRUE(savePage(*s)->view()->isVisible());
    clickOn(main.menuButton(MenuRole::kSound));
    EXPECT_NE(dynamic_cast<SoundViewController*>(main.lastViewController()), nullptr);
    EXPECT_TRUE(main.menuButton(MenuRole::kSound)->property("lit").toBool());
    EXPECT_FALSE(main.menuButton(MenuRole::kSave)->property("lit").toBool());

    const std::vector<double> stored = listen(*s, "the stored sound");

    // The first performance knob, a quarter turn clockwise with the mouse, one move every 60 ms.
    auto* perform = dynamic_cast<PerformViewController*>(main.screen(ScreenSlot::kPerform));
    ASSERT_NE(perform, nullptr);
    auto* knob = qobject_cast<FenzButton*>(perform->control(0));
    ASSERT_NE(knob, nullptr);
    const float before = s->app->rack().getParamIdx(kCutoff, 0, 0);
    const QPoint c = knob->rect().center();
    const int r = knob->width() / 3;
    QTest::mousePress(knob, Qt::LeftButton, {}, c + QPoint(0, -r));
    for (int k = 1; k <= 8; ++k) {
      QTest::qWait(60);
      const double a = (M_PI / 2) * k / 8;
      QTest::mouseMove(knob, c + QPoint(static_cast<int>(r * std::sin(a)), static_cast<int>(-r * std::cos(a))));
    }
    QTest::mouseRelease(knob, Qt::LeftButton, {}, c + QPoint(r, 0));
    const float after = s->app->rack().getParamIdx(kCutoff, 0, 0);
    EXPECT_GT(after, before + 0.2f) << "the knob turned the cutoff up";
    turned = listen(*s, "the turned sound");
    EXPECT_GT(test::soundDistance(stored, turned), kOtherSound) << "the turn is heard";

    // Saved under a new name on the save page: Save, the name typed, Return.
    clickOn(main.menuButton(MenuRole::kSave));
    SaveViewController* save = savePage(*s);
    ASSERT_NE(save, nullptr);
    clickOn(save->saveButton());
    DigiField* field = save->digiField();
    ASSERT_TRUE(field->hasFocus());
    field->selectAll();
    QTest::keyClicks(field, kName);
    QTest::keyClick(field, Qt::Key_Return);
    const int slot = save->soundIdx();
    EXPECT_EQ(s->app->rack().getProgramTitle(slot, 0), kName);
    ASSERT_TRUE(std::filesystem::exists(folders.privateDir + "/DefaultBank0"));
  }

  // The program again, on what the first run left.
  std::unique_ptr<Session> s = start();
  MainViewController& main = s->main();
  clickOn(main.menuButton(MenuRole::kSave));
  SaveViewController* save = savePage(*s);
  ASSERT_NE(save, nullptr);
  DigiButton* named = nullptr;
  for (int row = 0; row < SaveViewController::kRows && !named; ++row)
    for (int col = 0; col < SaveViewController::kColumns && !named; ++col)
      if (save->soundButton(row, col)->digiTitleString() == kName) named = save->soundButton(row, col);
  ASSERT_NE(named, nullptr) << "the name is in the save page's grid";
  EXPECT_TRUE(named->isVisible());

  // Loaded from the sound page, it plays as it was saved.
  clickOn(main.menuButton(MenuRole::kSound));
  auto* sounds = dynamic_cast<SoundViewController*>(main.lastViewController());
  ASSERT_NE(sounds, nullptr);
  sounds->selectSound(save->soundIdx());
  sounds->updateController();
  DigiButton* again = nullptr;
  for (int row = 0; row < SoundViewController::kRows && !again; ++row)
    for (int col = 0; col < SoundViewController::kColumns && !again; ++col)
      if (sounds->soundButton(row, col)->digiTitleString() == kName) again = sounds->soundButton(row, col);
  ASSERT_NE(again, nullptr);
  clickOn(again);
  EXPECT_EQ(main.currentPrgIdx(), save->soundIdx());
  const std::vector<double> replayed = listen(*s, "the saved sound after the restart");
  EXPECT_LT(test::soundDistance(turned, replayed), kSameSound) << "the saved sound, as it was saved";
}

}  // namespace
