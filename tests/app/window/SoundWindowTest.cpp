// The sound page in a real window on an X server (run under xvfb-run), heard at the audio output
// of a JACK test server: a sound chosen with the mouse changes what plays; exported into the media
// folder, then replaced by another, it comes back when a second `fenzsynth FILE` start hands the
// file over to the running program.
#define QTEST_QPA_MOUSE_HANDLING
#include <gtest/gtest.h>

#include <QProcess>
#include <QProcessEnvironment>
#include <QTest>
#include <filesystem>

#include "app/launch/SingleInstance.h"
#include "app/launch/StartEnvironment.h"
#include "app/screens/sound/PatchExport.h"
#include "app/screens/sound/SoundViewController.h"
#include "app/support/AppHarness.h"
#include "app/window/SoundFingerprint.h"
#include "common/PatchCodec.h"
#include "platform/support/JackTestServer.h"
#include "ui/keyboard/KeyboardView.h"
#include "ui/lcd/DigiButton.h"

namespace {

using namespace fenz;
using fenz::test::AppHarness;

// Two sounds sound alike when their spectra are this close (dB a band on average), and unlike
// when they are this far apart: the factory sounds chosen here lie far further apart, and one
// sound played twice lies far closer.
constexpr double kSameSound = 1.0;
constexpr double kOtherSound = 3.0;

class SoundWindow : public testing::Test {
 protected:
  void SetUp() override {
    // The second start must find the hand-off where this process makes it.
    prepareRuntimeFolderForQt();
    const std::string started = server.start(48000, 256);
    ASSERT_TRUE(started.empty()) << "The JACK test server could not be started:\n" << started;
    app = std::make_unique<AppHarness>(ui::DeviceFamily::kTablet);
    app->useJack("fenzsynth-window");
    registerBuiltScreens();
    // As fenzsynth starts: this copy holds the hand-off, and the delegate answers what comes.
    QString error;
    const std::optional<QString> name =
        SingleInstance::serverName(QString::fromStdString(app->install.folders.dataDir), &error);
    ASSERT_TRUE(name) << error.toStdString();
    SingleInstance::HandOff unused;
    ASSERT_EQ(handOff.claimOrHandOff(*name, QString(), &unused), SingleInstance::Claim::kFirst);
    ASSERT_TRUE(app->start());
    handOff.setHandler(
        [this](const QString& m, const SingleInstance::Reply& reply) { app->delegate->answerHandOff(m, reply); });
    window = app->delegate->window();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    ASSERT_EQ(capture.open(server.name()), "");
    ASSERT_EQ(capture.connectFrom("fenzsynth-window"), 2);
    page = dynamic_cast<SoundViewController*>(app->main().lastViewController());
    ASSERT_NE(page, nullptr) << "the tablet starts on the sound page";
  }
  void TearDown() override {
    handOff.stopListening();
    handOff.setHandler({});
    if (AudioManager* m = AudioManager::sharedManager()) m->stopAudio();
    app.reset();
  }

  void clickOn(QWidget* w) {
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(w->isVisible());
    QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center());
    QCoreApplication::processEvents();
  }
  // Plays a key for a second and answers the sound's spectrum over a stretch after its start.
  std::vector<double> listen(const char* what) {
    return test::hearKeyboard(capture, window, app->main().keysView(), what);
  }

  test::JackTestServer server;  // first made, last gone
  test::JackAudioListener capture{48000 * 4};  // four seconds at the test server's rate
  std::unique_ptr<AppHarness> app;
  SingleInstance handOff;
  QWidget* window = nullptr;
  SoundViewController* page = nullptr;
};

TEST_F(SoundWindow, AChosenSoundIsHeardExportedAndOpenedAgainFromASecondStart) {
  AudioRack& rack = app->rack();
  ASSERT_EQ(app->main().currentPrgIdx(), 0);
  const std::vector<double> first = listen("the first sound");

  // A sound chosen on the sound page with the mouse: it is what plays now.
  clickOn(page->soundButton(1, 2));  // factory program 6
  ASSERT_EQ(app->main().currentPrgIdx(), 6);
  const std::vector<double> chosen = listen("the chosen sound");
  EXPECT_GT(test::soundDistance(first, chosen), kOtherSound) << "the sound changed";

  // Exported into the media folder from the sheet, with the mouse.
  clickOn(page->emailSoundButton());
  ActionSheet* sheet = page->exportSheet();
  ASSERT_NE(sheet, nullptr);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
  clickOn(sheet->button(1));
  ASSERT_EQ(page->exportSheet(), nullptr);
  const std::string file = app->install.folders.mediaDir + "/" + patch::patchFileName(rack.getProgramTitle(6, 0));
  ASSERT_TRUE(std::filesystem::is_regular_file(file)) << file;
  const std::string exported = rack.getCodingInstrument(0);

  // Another sound.
  clickOn(page->soundButton(1, 3));  // factory program 7
  ASSERT_NE(rack.getCodingInstrument(0), exported);
  const std::vector<double> other = listen("the other sound");
  EXPECT_GT(test::soundDistance(chosen, other), kOtherSound);

  // fenzsynth FILE, as a file manager starts it: the running program takes the file.
  QProcess second;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("FENZ_DATA_DIR", QString::fromStdString(app->install.folders.dataDir));
  env.insert("FENZ_MEDIA_DIR", QString::fromStdString(app->install.folders.mediaDir));
  env.insert("FENZ_CONFIG_DIR", QString::fromStdString(app->install.root.file("config")));
  env.insert("FENZ_AUDIO_API", "null");
  env.insert("QT_QPA_PLATFORM", "xcb");
  second.setProcessEnvironment(env);
  second.setProcessChannelMode(QProcess::MergedChannels);
  second.start(FENZ_PROGRAM, {QString::fromStdString(file)});
  ASSERT_TRUE(second.waitForStarted(10000));
  ASSERT_TRUE(test::runEventLoopUntil([&] { return second.state() == QProcess::NotRunning; }, 30.0));
  EXPECT_EQ(second.exitCode(), 0) << second.readAll().toStdString();
  ASSERT_TRUE(test::runEventLoopUntil([&] { return rack.getCodingInstrument(0) == exported; }, 10.0));
  EXPECT_TRUE(app->alerts.shown.empty());

  const std::vector<double> again = listen("the exported sound, opened");
  EXPECT_LT(test::soundDistance(chosen, again), kSameSound) << "the exported sound is heard again";
  EXPECT_GT(test::soundDistance(other, again), kOtherSound);
}

}  // namespace
