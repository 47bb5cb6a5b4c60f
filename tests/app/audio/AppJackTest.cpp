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
#include "platform/support/JackAudioListener.h"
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
  app.options.makeOutput = nullptr;  // the output the settings name, as the program opens it
  app.options.output.api = "jack";
  app.options.output.clientName = "fenzsynth-app";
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

}  // namespace
