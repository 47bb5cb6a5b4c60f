// The process's shared JACK client against a JACK server this test starts itself (dummy driver):
// one client whatever name asks for it, the parts called audio first, a detach that waits for the
// callback to leave the part, and a server that goes away.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

#include "platform/jack/JackClient.h"
#include "platform/support/JackTestServer.h"

namespace fenz {
namespace {

using namespace std::chrono_literals;

bool waitFor(const std::function<bool()>& done, std::chrono::milliseconds timeout = 5s) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (!done() && std::chrono::steady_clock::now() < deadline) std::this_thread::sleep_for(2ms);
  return done();
}

// Counts its passes in plain memory (ThreadSanitizer sees whether detach orders them before the
// test reads them) and stays in each for a while, so a detach often comes while it is inside. Given
// a cycle flag, the audio part raises it and the MIDI part finds it raised and lowers it.
class SlowPart final : public JackClient::Part {
 public:
  enum class Role { Alone, Audio, Midi };
  explicit SlowPart(Role role = Role::Alone, std::atomic<bool>* audioDone = nullptr)
      : role_(role), audioDone_(audioDone) {}
  void process(jack_nframes_t) override {
    ++passes;
    const auto until = std::chrono::steady_clock::now() + 300us;
    while (std::chrono::steady_clock::now() < until) {
    }
    if (role_ == Role::Audio) audioDone_->store(true);
    if (role_ == Role::Midi && !audioDone_->exchange(false)) outOfOrder = true;
    seen.store(passes, std::memory_order_release);
  }
  void serverGone() override { gone.store(true); }

  uint64_t passes = 0;  // the callback's own, read by the test only after detach
  bool outOfOrder = false;
  std::atomic<uint64_t> seen{0};
  std::atomic<bool> gone{false};

 private:
  Role role_;
  std::atomic<bool>* audioDone_;
};

TEST(JackClient, OneClientForEveryNameWhileHeldAudioBeforeMidiAndDetachWaitsForTheCallback) {
  test::JackTestServer server;
  const std::string started = server.start();
  ASSERT_EQ(started, "") << started;
  std::string error;
  std::shared_ptr<JackClient> first = JackClient::acquire("fenz-first", &error);
  ASSERT_NE(first, nullptr) << error;
  EXPECT_EQ(first->name(), "fenz-first");
  EXPECT_EQ(JackClient::acquire("fenz-second", &error), first) << "the client open, whatever the name";

  std::atomic<bool> audioDone{false};
  SlowPart audio(SlowPart::Role::Audio, &audioDone);
  SlowPart midi(SlowPart::Role::Midi, &audioDone);
  first->attach(JackClient::Slot::Audio, &audio);
  ASSERT_TRUE(waitFor([&] { return audio.seen.load() > 0; }));
  first->attach(JackClient::Slot::Midi, &midi);
  ASSERT_TRUE(waitFor([&] { return midi.seen.load() > 20; }));
  first->detach(JackClient::Slot::Midi);
  const uint64_t midiPasses = midi.passes;
  first->detach(JackClient::Slot::Audio);
  const uint64_t audioPasses = audio.passes;
  std::this_thread::sleep_for(50ms);
  EXPECT_EQ(midi.passes, midiPasses) << "no pass after detach returned";
  EXPECT_EQ(audio.passes, audioPasses);
  EXPECT_EQ(midi.seen.load(), midiPasses) << "detach returned with the pass ended";
  EXPECT_FALSE(midi.outOfOrder) << "the audio part runs first in each cycle";

  first.reset();
  std::shared_ptr<JackClient> next = JackClient::acquire("fenz-next", &error);
  ASSERT_NE(next, nullptr) << error;
  EXPECT_EQ(next->name(), "fenz-next") << "the last reference gone closed the old client";
}

TEST(JackClient, AServerGoneIsToldToThePartsAndANewServerGetsANewClient) {
  test::JackTestServer server;
  ASSERT_EQ(server.start(), "");
  std::string error;
  std::shared_ptr<JackClient> client = JackClient::acquire("fenz-gone", &error);
  ASSERT_NE(client, nullptr) << error;
  SlowPart part;
  client->attach(JackClient::Slot::Audio, &part);
  ASSERT_TRUE(waitFor([&] { return part.seen.load() > 0; }));

  server.stop();
  EXPECT_TRUE(waitFor([&] { return part.gone.load(); }));
  EXPECT_TRUE(client->serverGone());
  client->detach(JackClient::Slot::Audio);  // must return with the server gone
  // Still held, the dead client is not the process's client any more: a new one is opened (none
  // without a server). Closing both in the end must not crash libjack.
  EXPECT_EQ(JackClient::acquire("fenz-none", &error), nullptr);
  EXPECT_EQ(error.rfind("no JACK server answers (status 0x", 0), 0u) << error;

  test::JackTestServer again;
  ASSERT_EQ(again.start(), "");
  std::shared_ptr<JackClient> fresh = JackClient::acquire("fenz-fresh", &error);
  ASSERT_NE(fresh, nullptr) << error;
  EXPECT_NE(fresh, client);
  EXPECT_FALSE(fresh->serverGone());
  SlowPart playing;
  fresh->attach(JackClient::Slot::Audio, &playing);
  EXPECT_TRUE(waitFor([&] { return playing.seen.load() > 0; })) << "the new client runs";
  fresh->detach(JackClient::Slot::Audio);
  client.reset();
  fresh.reset();
}

}  // namespace
}  // namespace fenz
