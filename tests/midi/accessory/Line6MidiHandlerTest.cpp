// The Line 6 adapter against a simulated interface: its connection states with the delegate's
// consent, what it sends, how sends from other threads reach the main thread, and how it shares
// MidiOut with the system MIDI client.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "common/RenderThread.h"
#include "midi/MidiTestKit.h"
#include "midi/accessory/Line6MidiHandler.h"
#include "midi/system/CoreMidiHandler.h"
#include "platform/accessory/SimulatedLine6.h"
#include "platform/midi_service/InProcessMidiService.h"
#include "support/QueuedMainThread.h"

namespace fenz::test {
namespace {

using namespace std::chrono_literals;

std::vector<std::vector<uint8_t>> bytesOf(const std::vector<Line6Message>& v) {
  std::vector<std::vector<uint8_t>> out;
  for (const Line6Message& m : v) out.emplace_back(m.bytes(), m.bytes() + m.length());
  return out;
}

class Line6Test : public testing::Test {
 protected:
  Line6Test() { MidiHandler::initializeMappings(); }

  QueuedMainThread main;
  RecordingHost host;
  FakeDelegate delegate;
  SimulatedLine6Interface line6;
};

// The state machine: each step, then whether input is passed on and whether it is an output.
TEST_F(Line6Test, ConnectionStatesFollowTheInterfaceAndTheConsent) {
  struct Step {
    const char* what;
    std::vector<std::string> refusedSources, refusedDestinations;
    bool connect;
    bool enabled, output;
  } steps[] = {
      {"connected", {}, {}, true, true, true},
      {"disconnected", {}, {}, false, false, false},
      {"connected, destination refused", {}, {"*"}, true, true, false},
      {"connected, source refused", {"*"}, {}, true, false, true},
      {"disconnected again", {}, {}, false, false, false},
  };
  Line6MidiHandler h(&delegate, host, line6);
  EXPECT_EQ(line6.starts(), 1);
  EXPECT_FALSE(h.isConnected());
  EXPECT_FALSE(h.enabled());
  EXPECT_EQ(host.midiOut()->countOuts(), 0) << "no output before the interface connects";
  for (const Step& s : steps) {
    delegate.refusedSources = s.refusedSources;
    delegate.refusedDestinations = s.refusedDestinations;
    s.connect ? line6.connect() : line6.disconnect();
    EXPECT_EQ(h.isConnected(), s.connect) << s.what;
    EXPECT_EQ(h.enabled(), s.enabled) << s.what;
    EXPECT_EQ(h.isOutput(), s.output) << s.what;
    EXPECT_EQ(host.midiOut()->countOuts(), s.output ? 1 : 0) << s.what;
  }
}

TEST_F(Line6Test, InputOnlyWhileEnabled) {
  Line6MidiHandler h(nullptr, host, line6);
  line6.receive({0x90, 60, 100});  // before statusChanged: not enabled
  EXPECT_TRUE(host.take().empty());
  line6.connect();
  line6.receive({0x90, 60, 100});
  line6.receive({0x80, 60, 0});
  line6.receive({0xF8});
  EXPECT_EQ(host.take().size(), 2u);
}

// Unplugged while a key is down: its release will never come (and input is off by then).
TEST_F(Line6Test, UnpluggingLeavesNothingHeld) {
  Line6MidiHandler h(nullptr, host, line6);
  line6.connect();
  line6.receive({0x90, 60, 100});
  host.take();
  line6.disconnect();
  EXPECT_EQ(host.take(), (std::vector<HostCall>{{'f', 0, 60, 0.0f, 0, 1}}));
  EXPECT_EQ(h.getNoteState(60, 0), MidiHandler::kNoteOff);
}

TEST_F(Line6Test, SendsOnItsChannelWithVelocityOfAtLeastOne) {
  Line6MidiHandler h(nullptr, host, line6);
  line6.connect();
  h.setIsOnmi(false);
  h.setActiveChannel(5);
  h.keyOn(0, 60, 0.5f);
  h.keyOn(0, 61, 0.0f);  // quiet, still a note on
  h.keyOff(0, 60);
  h.controller(0, 135, 1.0f);  // seven bits of the number
  h.pitchBend(0, 0.0f);
  h.setIsOnmi(true);
  h.keyOn(0, 200, 1.0f);  // omni goes out on channel 1; seven bits of the key
  EXPECT_EQ(bytesOf(line6.takeSent()),
            (std::vector<std::vector<uint8_t>>{
                {0x94, 60, 63}, {0x94, 61, 1}, {0x84, 60, 0}, {0xB4, 7, 127}, {0xE4, 0x00, 0x40}, {0x90, 72, 127}}));
}

TEST_F(Line6Test, KeyOnVelocityIsTheOneVelocityByte) {
  Line6MidiHandler h(nullptr, host, line6);
  line6.connect();
  for (const VelocityByteCase& c : kVelocityByteCases) {
    h.keyOn(0, 60, c.velocity);
    const std::vector<std::vector<uint8_t>> sent = bytesOf(line6.takeSent());
    ASSERT_EQ(sent.size(), 1u) << c.velocity;
    EXPECT_EQ(sent[0][2], c.byte) << c.velocity;
  }
}

// Sends from the MIDI thread are posted to the main thread at once; sends from the render thread
// only queue (no allocation there) and leave with the next flush, the timer's or a main-thread
// send's, in order.
TEST_F(Line6Test, SendsFromOtherThreadsReachTheLibraryOnTheMainThread) {
  Line6MidiHandler h(nullptr, host, line6);
  line6.connect();
  std::thread midi([&] {
    h.keyOn(0, 60, 1.0f);
    h.keyOn(0, 62, 1.0f);
  });
  midi.join();
  EXPECT_TRUE(line6.takeSent().empty()) << "nothing reaches the library off the main thread";
  EXPECT_EQ(main.drain(), 1) << "one post for the burst";
  EXPECT_EQ(line6.takeSent().size(), 2u);

  std::thread render([&] {
    RenderScope scope;
    h.keyOff(0, 60);
    h.keyOff(0, 62);
  });
  render.join();
  EXPECT_EQ(main.drain(), 0) << "the render thread posts nothing";
  h.keyOn(0, 64, 1.0f);  // a main-thread send: the queued ones first
  EXPECT_EQ(bytesOf(line6.takeSent()),
            (std::vector<std::vector<uint8_t>>{{0x80, 60, 0}, {0x80, 62, 0}, {0x90, 64, 127}}));

  std::thread renderAgain([&] {
    RenderScope scope;
    h.controller(0, 1, 0.5f);
  });
  renderAgain.join();
  const auto deadline = std::chrono::steady_clock::now() + 5s;
  std::vector<Line6Message> sent;
  while (sent.empty() && std::chrono::steady_clock::now() < deadline) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    sent = line6.takeSent();
  }
  EXPECT_EQ(sent.size(), 1u) << "the main-thread timer takes it";
}

// The render thread is never the main thread: asking the poster there could allocate or lock (Qt
// makes an object for a thread it has not seen).
TEST_F(Line6Test, TheRenderThreadNeverAsksThePosterWhereItRuns) {
  struct WatchedMain : QueuedMainThread {
    bool isMainThread() const override {
      if (inRenderThread()) askedFromRender = true;
      return QueuedMainThread::isMainThread();
    }
    mutable std::atomic<bool> askedFromRender{false};
  } watched;
  Line6MidiHandler h(nullptr, host, line6);
  line6.connect();
  std::thread render([&] {
    RenderScope scope;
    h.keyOn(0, 60, 1.0f);
  });
  render.join();
  EXPECT_FALSE(watched.askedFromRender.load());
  h.flushOutput();
  EXPECT_EQ(line6.takeSent().size(), 1u);
}

// One output family at a time: the interface takes the output from the system MIDI client, and
// gives it back when it goes.
TEST_F(Line6Test, SharesTheOutputWithTheSystemMidiClient) {
  auto s = std::make_unique<InProcessMidiService>();
  InProcessMidiService* service = s.get();
  service->addDestination("Synth");
  CoreMidiHandler system(nullptr, host, std::move(s));
  Line6MidiHandler h(&delegate, host, line6);
  MidiHandler::addHandler(&system);
  MidiHandler::addHandler(&h);
  MidiOut* out = host.midiOut();

  line6.connect();
  out->keyOn(0, 60, 1.0f);
  EXPECT_EQ(line6.takeSent().size(), 1u);
  EXPECT_TRUE(service->takeSent().empty()) << "replaced by the interface";

  line6.disconnect();
  out->keyOn(0, 62, 1.0f);
  EXPECT_EQ(service->takeSent().size(), 1u) << "the system client is the output again at once";

  // Connected while its output is refused (a slow device): the system client keeps the output.
  delegate.refusedDestinations = {"*"};
  line6.connect();
  out->keyOn(0, 64, 1.0f);
  EXPECT_EQ(service->takeSent().size(), 1u);
  EXPECT_TRUE(line6.takeSent().empty());
  EXPECT_TRUE(h.enabled()) << "input is still allowed";
}

// The system client takes the output while the interface sounds a note: the interface hears its
// release, or the note would hang on the synthesizer behind it.
TEST_F(Line6Test, AFamilyThatLosesTheOutputHearsTheKeyOffsOfItsNotes) {
  auto s = std::make_unique<InProcessMidiService>();
  InProcessMidiService* service = s.get();
  CoreMidiHandler system(nullptr, host, std::move(s));
  Line6MidiHandler h(nullptr, host, line6);
  MidiOut* out = host.midiOut();
  line6.connect();
  out->keyOn(0, 60, 1.0f);
  out->keyOn(0, 64, 1.0f);
  out->keyOff(0, 64);
  line6.takeSent();

  service->addDestination("Synth");
  system.connectDestinations();
  EXPECT_EQ(bytesOf(line6.takeSent()), (std::vector<std::vector<uint8_t>>{{0x80, 60, 0}}));
  EXPECT_TRUE(service->takeSent().empty()) << "the new output never heard the note";
  system.connectDestinations();  // a set-up change that keeps the same output releases nothing
  EXPECT_TRUE(service->takeSent().empty());
  out->keyOff(0, 60);
  EXPECT_EQ(service->takeSent().size(), 1u);
}

}  // namespace
}  // namespace fenz::test
