// The settings screen in a real window on an X server (run under xvfb-run), against a JACK test
// server that carries both the program's MIDI input and its sound: the MIDI channel set to 2 with
// the mouse on the MIDI page, a note from another program on channel 1 is then ignored and one on
// channel 2 sounds at the program's audio output.
#define QTEST_QPA_MOUSE_HANDLING
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QDir>
#include <QTest>
#include <chrono>
#include <functional>
#include <thread>

#include "app/screens/settings/SettingsViewController.h"
#include "app/screens/settings/pages/MidiSettingsViewController.h"
#include "app/support/AppHarness.h"
#include "midi/core/MidiHandler.h"
#include "midi/system/CoreMidiHandler.h"
#include "platform/support/JackAudioListener.h"
#include "platform/support/JackMidiTestClient.h"
#include "platform/support/JackTestServer.h"

namespace {

using namespace fenz;
using namespace std::chrono_literals;
using fenz::test::AppHarness;
using ui::DeviceFamily;

bool waitFor(const std::function<bool()>& done, std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    QTest::qWait(10);
  }
  return true;
}

// The loudest sample heard over a stretch of time.
float peakOver(test::JackAudioListener& listener, std::chrono::milliseconds span) {
  listener.reset();
  QTest::qWait(static_cast<int>(span.count()));
  return listener.peak();
}

constexpr float kSilence = 1e-4f;
constexpr float kSound = 0.01f;

TEST(SettingsWindow, TheMidiChannelChosenOnTheMidiPageFiltersNotesFromJack) {
  test::JackTestServer server;  // first made, last gone: after every client
  const std::string started = server.start(48000, 256);
  ASSERT_EQ(started, "") << "The JACK test server could not be started:\n" << started;

  AppHarness app(DeviceFamily::kPhone);
  app.useJack("fenzsynth-settings", true);
  registerBuiltScreens();
  ASSERT_TRUE(app.start());
  QWidget* window = app.delegate->window();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window));

  test::JackAudioListener listener;
  ASSERT_EQ(listener.open(server.name()), "");
  ASSERT_EQ(listener.connectFrom("fenzsynth-settings"), 2);
  test::JackMidiTestClient keyboard;
  ASSERT_EQ(keyboard.open("fenz-keyboard"), "");
  // The MIDI ports are on the program's one JACK client, beside its audio ports.
  const std::string inPort = std::string("fenzsynth-settings:") + CoreMidiHandler::kInPortName;
  ASSERT_EQ(keyboard.connect(keyboard.outputPortName(), inPort), "");
  ASSERT_TRUE(waitFor([&] { return keyboard.isConnected(keyboard.outputPortName(), inPort); }, 10s));

  // On the default channel 1 a note sounds (sent again while the connection settles, as JACK may
  // drop a cycle's events then), and dies away after its release.
  ASSERT_TRUE(waitFor(
      [&] {
        keyboard.send({0x90, 60, 100});
        return waitFor([] { return MidiHandler::isKeyOn(60, 0); }, 200ms);
      },
      10s));
  EXPECT_TRUE(waitFor([&] { return listener.peak() > kSound; }, 5s)) << "peak " << listener.peak();
  keyboard.send({0x80, 60, 0});
  ASSERT_TRUE(waitFor([&] { return peakOver(listener, 200ms) < kSilence; }, 20s)) << "the note dies away";

  // Channel 2, set with the mouse: Sys, then MIDI, then the channel's "+".
  QTest::mouseClick(app.main().menuButton(MenuRole::kSettings), Qt::LeftButton);
  auto* settings = dynamic_cast<SettingsViewController*>(app.main().lastViewController());
  ASSERT_NE(settings, nullptr);
  QTest::mouseClick(settings->menuButton(5), Qt::LeftButton);
  auto* midi = dynamic_cast<MidiSettingsViewController*>(settings->lastViewController());
  ASSERT_NE(midi, nullptr);
  ASSERT_TRUE(midi->view()->isVisible());
  QTest::mouseClick(midi->channelSelect()->digiInc(), Qt::LeftButton);
  EXPECT_STREQ(midi->channelSelect()->digiLabel()->digiTitle(), "Channel 2");
  EXPECT_EQ(app.install.settings.integerForKey("Midi Channel", -1, 99), 2);

  // A note on channel 1 is ignored: silence, and the handler holds nothing.
  keyboard.send({0x90, 64, 100});
  EXPECT_LT(peakOver(listener, 600ms), kSilence);
  // One on channel 2 sounds. The port delivers in order, so the channel-1 note came first.
  ASSERT_TRUE(waitFor(
      [&] {
        keyboard.send({0x91, 62, 100});
        return waitFor([] { return MidiHandler::isKeyOn(62, 0); }, 500ms);
      },
      10s));
  EXPECT_FALSE(MidiHandler::isKeyOn(64, 0)) << "the channel-1 note was not played";
  EXPECT_TRUE(waitFor([&] { return listener.peak() > kSound; }, 5s)) << "peak " << listener.peak();
  QDir().mkpath(FENZ_SCREENSHOT_DIR);
  EXPECT_TRUE(window->grab().save(QString(FENZ_SCREENSHOT_DIR) + "/settings-window-midi-phone.png"));
  keyboard.send({0x81, 62, 0});
  waitFor([] { return !MidiHandler::isKeyOn(62, 0); }, 5s);
  if (AudioManager* m = AudioManager::sharedManager()) m->stopAudio();
}

}  // namespace
