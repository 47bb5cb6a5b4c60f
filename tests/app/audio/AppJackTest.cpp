// The application's audio on JACK: started as fenzsynth starts it, against a JACK server this test
// starts (dummy driver, no sound card), the program opens its output there, and a note played on
// its keyboard reaches the output port as sound.
#include <gtest/gtest.h>
#include <jack/jack.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <thread>

#include "app/support/AppHarness.h"
#include "midi/system/CoreMidiHandler.h"
#include "platform/midi_service/JackMidiService.h"
#include "platform/support/JackAudioListener.h"
#include "platform/support/JackMidiTestClient.h"
#include "platform/support/JackTestServer.h"

namespace {

using namespace fenz;

bool waitFor(const std::function<bool()>& pred, double seconds) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (std::chrono::steady_clock::now() < deadline) {
    if (pred()) return true;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return pred();
}

TEST(AppJack, ANotePlayedOnTheKeyboardReachesJacksOutputPort) {
  test::JackTestServer server;  // first made, last gone: after every client
  const std::string started = server.start(48000, 256);
  ASSERT_TRUE(started.empty()) << "The JACK test server could not be started:\n" << started;

  test::AppHarness app(ui::DeviceFamily::kTablet);
  app.useJack("fenzsynth-app");
  ASSERT_TRUE(app.start());
  AudioOutput* out = app.main().audioManager()->getOutput();
  ASSERT_NE(out, nullptr);
  EXPECT_EQ(out->info().backend, "JACK");
  EXPECT_TRUE(out->isRunning());

  test::JackAudioListener listener;
  ASSERT_EQ(listener.open(server.name()), "");
  ASSERT_EQ(listener.connectFrom("fenzsynth-app"), 2);
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_LT(listener.peak(), 1e-4f) << "silence before the note";

  app.main().keysView()->pressKey(60, kSourceScreen);
  EXPECT_TRUE(waitFor([&] { return listener.peak() > 0.01f; }, 10.0)) << "peak " << listener.peak();
  app.main().keysView()->releaseKey(60, 0, kSourceScreen);
  if (AudioManager* m = AudioManager::sharedManager()) m->stopAudio();
}

// ---------------------------------------------------------------- MIDI from another JACK client

// The program on JACK for sound and MIDI, a listener on its output, and a MIDI client connected to
// its input, as a sequencer would be.
class AppJackMidi : public testing::Test {
 protected:
  void SetUp() override {
    const std::string started = server.start(48000, 256);
    ASSERT_TRUE(started.empty()) << "The JACK test server could not be started:\n" << started;
    app.useJack("fenzsynth-app", true);
    ASSERT_TRUE(app.start());
    ASSERT_EQ(listener.open(server.name()), "");
    ASSERT_EQ(listener.connectFrom("fenzsynth-app"), 2);
    ASSERT_EQ(sender.open("fenz-sequencer"), "");
    CoreMidiHandler* midi = CoreMidiHandler::sharedHandler();
    ASSERT_NE(midi, nullptr);
    ASSERT_NE(midi->service(), nullptr) << "the program's JACK MIDI";
    const std::string input = static_cast<fenz::JackMidiService*>(midi->service())->inputPortName();
    EXPECT_EQ(input, "fenzsynth-app:FenzSynth MIDI InPort") << "MIDI joins the audio output's JACK client";
    ASSERT_EQ(sender.connect(sender.outputPortName(), input), "");
    ASSERT_TRUE(waitFor([&] { return sender.isConnected(sender.outputPortName(), input); }, 5.0));
  }
  void TearDown() override {
    if (AudioManager* m = AudioManager::sharedManager()) m->stopAudio();
  }

  // Notes on, sent again until they sound: JACK may lose a cycle's events while a connection settles.
  bool playUntilSounding(const std::vector<std::vector<uint8_t>>& notes) {
    for (int attempt = 0; attempt < 20; ++attempt) {
      sender.sendTogether(notes);
      if (waitFor([&] { return listener.peak() > 0.01f; }, 0.5)) return true;
    }
    return false;
  }
  // Silent for a whole 0.3 s window within `seconds`.
  bool becomesSilent(double seconds) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < deadline) {
      listener.reset();
      waitFor([] { return false; }, 0.3);
      if (listener.peak() < 1e-4f) return true;
    }
    return false;
  }

  test::JackTestServer server;  // first made, last gone: after every client
  test::AppHarness app{ui::DeviceFamily::kTablet};
  test::JackAudioListener listener;
  test::JackMidiTestClient sender;
};

std::vector<std::vector<uint8_t>> tenNotes(uint8_t status, uint8_t velocity) {
  std::vector<std::vector<uint8_t>> m;
  for (uint8_t k = 60; k < 70; ++k) m.push_back({status, k, velocity});
  return m;
}

// A device's active sensing (one byte every 300 ms, more when it is busy) came before the releases
// in one period, and the input queue had room for 256 events: the note-offs were lost.
TEST_F(AppJackMidi, TenNoteOffsAfter300ActiveSensingBytesInOnePeriodAllSoundEnd) {
  ASSERT_TRUE(playUntilSounding(tenNotes(0x90, 100)));
  std::vector<std::vector<uint8_t>> burst(300, std::vector<uint8_t>{0xFE});
  for (const auto& off : tenNotes(0x80, 0)) burst.push_back(off);
  sender.sendTogether(burst);
  EXPECT_TRUE(becomesSilent(15.0)) << "notes left sounding";
  EXPECT_EQ(sender.refused(), 0u) << "the whole burst left in one period";
  for (uint8_t k = 60; k < 70; ++k) EXPECT_FALSE(app.main().keysView()->isKeyDown(k)) << int(k);
}

// A sequencer that stops sends all notes off (or all sound off): whatever MIDI held ends, the
// sustained notes too; a key held on the screen keeps sounding.
TEST_F(AppJackMidi, AllNotesOffAndAllSoundOffEndTheMidiNotesAndKeepTheKeyHeldOnScreen) {
  for (uint8_t controller : {123, 120}) {
    SCOPED_TRACE(int(controller));
    std::vector<std::vector<uint8_t>> held = tenNotes(0x90, 100);
    held.insert(held.begin(), {0xB0, 64, 127});  // the pedal down
    held.push_back({0x80, 60, 0});               // released under the pedal: sustained
    ASSERT_TRUE(playUntilSounding(held));
    app.main().keysView()->pressKey(48, kSourceScreen);
    sender.sendTogether({{0xB0, controller, 0}});
    EXPECT_TRUE(waitFor(
        [&] {
          for (uint8_t k = 60; k < 70; ++k)
            if (app.main().keysView()->isKeyDown(k)) return false;
          return true;
        },
        5.0));
    EXPECT_TRUE(app.main().keysView()->isKeyDown(48)) << "the key held on screen";
    EXPECT_FALSE(becomesSilent(1.0)) << "it still sounds";
    app.main().keysView()->releaseKey(48, 0, kSourceScreen);
    EXPECT_TRUE(becomesSilent(15.0)) << "MIDI notes left sounding";
  }
}

}  // namespace
