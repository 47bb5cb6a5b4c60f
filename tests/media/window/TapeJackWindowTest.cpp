// The tape screen in a real window on an X server (run under xvfb-run), with its audio and MIDI on
// a JACK server this test starts: the menu and the recorder's buttons are clicked through the
// window system (xdotool) as a user clicks them, a phrase comes in at the program's JACK MIDI input
// from another client, the take is stopped, played back and heard at the audio output, and saved
// into the media folder.
#define QTEST_QPA_MOUSE_HANDLING
#include <gtest/gtest.h>

#include <QDir>
#include <QTest>
#include <chrono>
#include <filesystem>
#include <thread>

#include "app/support/AppHarness.h"
#include "media/support/WindowInput.h"
#include "media/tape/TapeRules.h"
#include "media/tape/TapeSubviewController.h"
#include "media/tape/TapeViewController.h"
#include "midi/system/CoreMidiHandler.h"
#include "platform/folders/SafeFileName.h"
#include "platform/support/JackAudioListener.h"
#include "platform/support/JackMidiTestClient.h"
#include "platform/support/JackTestServer.h"

// Under ThreadSanitizer, what it cannot see here: glibc's time-zone state (the log's dates and Qt's
// settings both go through tzset, whose lock the sanitizer does not see), and JACK handing a port's
// buffer from the writing client's thread to the reading client's through the server process.
extern "C" const char* __tsan_default_suppressions() {
  return "race:tzset_internal\n"
         "race:fenz::JackOutput::process\n"
         "race:fenz::JackMidiService::process\n"
         "race:fenz::test::JackMidiTestClient::process\n";
}

namespace {

using namespace fenz;
using namespace std::chrono_literals;

using test::click;

bool until(const std::function<bool()>& done, double seconds = 15.0) {
  return test::runEventLoopUntil(done, seconds);
}

TEST(TapeJackWindow, APhraseFromJackMidiIsRecordedPlayedBackHeardAndSaved) {
  test::JackTestServer server;  // first made, last gone: after every client
  const std::string started = server.start(48000, 256);
  ASSERT_TRUE(started.empty()) << "The JACK test server could not be started:\n" << started;

  test::AppHarness app(ui::DeviceFamily::kTablet);
  app.options.makeOutput = nullptr;  // the output the settings name, as the program opens it
  app.options.output.api = "jack";
  app.options.output.clientName = "fenzsynth-tape";
  app.options.midiService = "jack";
  registerBuiltScreens();
  ASSERT_TRUE(app.start());
  QWidget* window = app.delegate->window();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
  MainViewController& main = app.main();
  AudioManager* manager = main.audioManager();
  ASSERT_EQ(manager->getOutput()->info().backend, "JACK");

  test::JackAudioListener listener;
  ASSERT_EQ(listener.open(server.name()), "");
  ASSERT_EQ(listener.connectFrom("fenzsynth-tape"), 2);
  test::JackMidiTestClient keyboard;
  ASSERT_EQ(keyboard.open("fenz-keyboard"), "");
  // The MIDI ports are on the program's one JACK client, beside its audio ports.
  const std::string inPort = std::string("fenzsynth-tape:") + CoreMidiHandler::kInPortName;
  ASSERT_EQ(keyboard.connect(keyboard.outputPortName(), inPort), "");

  // The menu's Tape button, then Rec.
  click(main.menuButton(MenuRole::kTape));
  ASSERT_TRUE(until([&] { return main.lastViewController() == main.screen(ScreenSlot::kTape); }));
  auto* tapeScreen = dynamic_cast<TapeViewController*>(main.screen(ScreenSlot::kTape));
  ASSERT_NE(tapeScreen, nullptr);
  TapeSubviewController& tape = *tapeScreen->tapeSubviewController();
  click(tape.recButton());
  ASSERT_TRUE(until([&] { return manager->isRecording(); }));

  // The phrase, played into the JACK MIDI input by the other client. A key is sent again until the
  // rack hears it: JACK may lose a cycle's events while a connection settles.
  AudioRack& rack = app.rack();
  for (int key : {60, 64, 67}) {
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    while (!rack.isKeyOn(static_cast<uint16_t>(key), 0) && std::chrono::steady_clock::now() < deadline) {
      keyboard.send({0x90, static_cast<uint8_t>(key), 100});
      until([&] { return rack.isKeyOn(static_cast<uint16_t>(key), 0); }, 0.3);
    }
    ASSERT_TRUE(rack.isKeyOn(static_cast<uint16_t>(key), 0)) << key;
    QTest::qWait(250);
    keyboard.send({0x80, static_cast<uint8_t>(key), 0});
    ASSERT_TRUE(until([&] { return !rack.isKeyOn(static_cast<uint16_t>(key), 0); }));
  }
  QTest::qWait(300);
  ASSERT_GT(manager->getRecordedSeconds(), 0.5f);
  click(tape.recButton());
  ASSERT_TRUE(until([&] { return !tape.isRecording(); }));
  const int64_t length = manager->getSampleLength();
  EXPECT_GT(length, 44100 / 2);
  ASSERT_TRUE(until([&] { return !manager->isInBackgroundSave(); }));
  EXPECT_TRUE(std::filesystem::is_regular_file(tape.recordWavePath()));

  // Silence once the phrase has died away, then the take at the output.
  QTest::qWait(1500);
  listener.reset();
  QTest::qWait(300);
  EXPECT_LT(listener.peak(), 1e-3f) << "silence before playback";
  click(tape.playButton());
  ASSERT_TRUE(tape.inPlayback());
  EXPECT_TRUE(until([&] { return listener.peak() > 0.02f; }, 10.0)) << "peak " << listener.peak();
  QDir().mkpath(FENZ_SCREENSHOT_DIR);
  EXPECT_TRUE(window->grab().save(QString(FENZ_SCREENSHOT_DIR) + "/tape-jack-window.png"));
  click(tape.playButton());
  EXPECT_FALSE(tape.inPlayback());

  // Saved into the media folder under the sound's title.
  const std::string title = rack.getProgramTitle(main.currentPrgIdx(), 0);
  const std::string saved =
      app.install.folders.mediaDir + "/" + safeFileNameWithExtension(title, "wav", media::kUntitledTake);
  click(tape.saveButton());
  ASSERT_TRUE(until([&] { return std::filesystem::is_regular_file(saved) && !tape.isSaving(); }));
  EXPECT_EQ(std::filesystem::file_size(saved), std::filesystem::file_size(tape.recordWavePath()));
  manager->stopAudio();
}

}  // namespace
