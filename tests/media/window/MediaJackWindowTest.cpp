// The media library in a real window on an X server (run under xvfb-run), its audio on a JACK
// server this test starts: a take recorded on the tape and saved is found in the media list with
// its length and its name open for typing, renamed by typing through the window system, and its
// preview is heard at the JACK output until it ends by itself.
#define QTEST_QPA_MOUSE_HANDLING
#include <gtest/gtest.h>

#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <filesystem>

#include "app/support/AppHarness.h"
#include "media/library/MediaViewController.h"
#include "media/support/WindowInput.h"
#include "media/tape/TapeRules.h"
#include "media/tape/TapeSubviewController.h"
#include "media/tape/TapeViewController.h"
#include "platform/folders/SafeFileName.h"
#include "platform/support/JackAudioListener.h"
#include "platform/support/JackTestServer.h"
#include "ui/lists/MediaListItem.h"

namespace {

using namespace fenz;
using test::click;
using test::type;

bool until(const std::function<bool()>& done, double seconds = 15.0) {
  return test::runEventLoopUntil(done, seconds);
}

TEST(MediaJackWindow, ASavedTakeIsFoundInTheListRenamedAndHeard) {
  test::JackTestServer server;  // first made, last gone: after every client
  const std::string started = server.start(48000, 256);
  ASSERT_TRUE(started.empty()) << "The JACK test server could not be started:\n" << started;

  test::AppHarness app(ui::DeviceFamily::kTablet);
  app.options.makeOutput = nullptr;
  app.options.output.api = "jack";
  app.options.output.clientName = "fenzsynth-media";
  registerBuiltScreens();
  ASSERT_TRUE(app.start());
  QWidget* window = app.delegate->window();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
  MainViewController& main = app.main();
  AudioManager* manager = main.audioManager();
  test::JackAudioListener listener;
  ASSERT_EQ(listener.open(server.name()), "");
  ASSERT_EQ(listener.connectFrom("fenzsynth-media"), 2);

  // A short phrase on the tape, played on the on-screen keyboard, stopped and saved.
  click(main.menuButton(MenuRole::kTape));
  auto* tapeScreen = dynamic_cast<TapeViewController*>(main.screen(ScreenSlot::kTape));
  ASSERT_NE(tapeScreen, nullptr);
  TapeSubviewController& tape = *tapeScreen->tapeSubviewController();
  click(tape.recButton());
  ASSERT_TRUE(until([&] { return manager->isRecording(); }));
  for (int key : {60, 67}) {
    main.keysView()->pressKey(key, kSourceScreen);
    QTest::qWait(300);
    main.keysView()->releaseKey(key, kSourceScreen);
    QTest::qWait(100);
  }
  QTest::qWait(300);
  click(tape.recButton());
  ASSERT_TRUE(until([&] { return !tape.isRecording() && !manager->isInBackgroundSave(); }));
  const int64_t frames = manager->getSampleLength();
  ASSERT_GT(frames, 44100 / 4);
  click(tape.saveButton());
  ASSERT_TRUE(until([&] { return !tape.isSaving() && main.lastViewController() == main.screen(ScreenSlot::kMedia); }));

  // Found in the media list: selected, its length the take's, its name open for typing.
  auto* media = dynamic_cast<MediaViewController*>(main.screen(ScreenSlot::kMedia));
  ASSERT_NE(media, nullptr);
  const std::string name =
      safeFileNameWithExtension(main.rack()->getProgramTitle(main.currentPrgIdx(), 0), "wav", media::kUntitledTake);
  ASSERT_EQ(media->getSelectedName(), name);
  const int row = media->listView()->selIdx();
  QLineEdit* field = media->listView()->nameViews()[static_cast<size_t>(row)];
  EXPECT_TRUE(field->isVisible());
  EXPECT_EQ(media->listView()->info2Views()[static_cast<size_t>(row)]->text().toStdString(),
            ui::mediaListLengthText(static_cast<float>(frames) / 44100.0f));
  ASSERT_TRUE(until([&] { return field->hasFocus(); }, 5.0));
  type(field, "Found Take");
  ASSERT_EQ(media->getSelectedName(), "Found Take.wav");
  EXPECT_TRUE(std::filesystem::is_regular_file(app.install.folders.mediaDir + "/Found Take.wav"));

  // Its preview at the output, through the window's Play, until it ends by itself.
  QTest::qWait(1500);
  listener.reset();
  QTest::qWait(300);
  EXPECT_LT(listener.peak(), 1e-3f) << "silence before the preview";
  click(media->playButton());
  ASSERT_TRUE(media->isPlayingAudio());
  EXPECT_TRUE(until([&] { return listener.peak() > 0.02f; }, 10.0)) << "peak " << listener.peak();
  QDir().mkpath(FENZ_SCREENSHOT_DIR);
  EXPECT_TRUE(window->grab().save(QString(FENZ_SCREENSHOT_DIR) + "/media-jack-window.png"));
  EXPECT_TRUE(until([&] { return !media->isPlayingAudio(); }, 20.0));
  EXPECT_EQ(media->playButton()->text(), "Play");
  manager->stopAudio();
}

}  // namespace
