// The system MIDI client with a real rack: what the render thread sends through it (sequencer
// playback, loopWork's echo) allocates nothing there; a controller stream racing loopWork ends on
// its last value; and JACK MIDI for real, against a JACK server this test starts itself.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "common/FenzLog.h"
#include "common/RenderThread.h"
#include "engine/synth/voice/FZSynthParams.h"
#include "host/rack/RackTestKit.h"
#include "midi/MidiTestKit.h"
#include "midi/core/RackMidiHost.h"
#include "midi/system/CoreMidiHandler.h"
#include "platform/midi_service/InProcessMidiService.h"
#include "platform/midi_service/JackMidiService.h"
#include "platform/support/JackMidiTestClient.h"
#include "platform/support/JackTestServer.h"
#include "support/QueuedMainThread.h"
#include "support/TempDir.h"

// Under ThreadSanitizer: JACK hands a MIDI port's buffer from the writing client's thread to the
// reading client's through the server process, a hand-over the sanitizer cannot see.
extern "C" const char* __tsan_default_suppressions() {
  return "race:fenz::JackMidiService::process\n"
         "race:fenz::test::JackMidiTestClient::process\n";
}

namespace fenz::test {
namespace {

using namespace std::chrono_literals;

int64_t clockOf(void* rig) {
  return static_cast<RackRig*>(rig)->clock.load();
}

std::vector<std::vector<uint8_t>> bytesOf(const std::vector<MidiOutMessage>& v) {
  std::vector<std::vector<uint8_t>> out;
  for (const MidiOutMessage& m : v) out.emplace_back(m.bytes, m.bytes + m.length);
  return out;
}

class CoreMidiRack : public testing::Test {
 protected:
  CoreMidiRack() : host(rig.rack, &clockOf, &rig) {
    auto s = std::make_unique<InProcessMidiService>();
    service = s.get();
    service->addDestination("Synth");
    handler = std::make_unique<CoreMidiHandler>(nullptr, host, std::move(s));
    MidiHandler::initializeMappings();
  }
  ~CoreMidiRack() override { MidiHandler::initializeMappings(); }

  RackRig rig;
  RackMidiHost host;
  InProcessMidiService* service = nullptr;
  std::unique_ptr<CoreMidiHandler> handler;
};

// The sequencer plays on the render thread and mirrors its notes to MidiOut, which sends them
// through this handler: only a push into the service's queue (the guard aborts on an allocation).
TEST_F(CoreMidiRack, SequencerPlaybackReachesTheOutputWithoutAllocatingOnTheRenderThread) {
  ASSERT_EQ(rig.rack.midiOut()->countOuts(), 1);
  AudioSequencer* seq = rig.rack.getSequencer(0);
  ASSERT_NE(seq->newKeyOnOffEvents(rig.takePart(), 60, 0.8f, 0, 512), nullptr);
  seq->seqStart();
  rig.render(2048);
  seq->seqStop();
  const std::vector<std::vector<uint8_t>> sent = bytesOf(service->takeSent());
  ASSERT_GE(sent.size(), 2u);
  EXPECT_EQ(sent[0], (std::vector<uint8_t>{0x90, 0x3C, 101}));
  EXPECT_EQ(sent[1], (std::vector<uint8_t>{0x80, 0x3C, 0x00}));
}

// With MIDI through on, a controller applied by loopWork is echoed from the render thread.
TEST_F(CoreMidiRack, LoopWorksEchoLeavesFromTheRenderThread) {
  rig.rack.setMidiThrough(true);
  MidiHandler::addHandler(handler.get());
  resetLoopWorkPeriod();
  MidiHandler::enableMapping(7, fzsynth::kVcfCutOff, 0);
  handler->inputMessage(BytesMsg{0xB0, 7, 100});
  handler->inputMessage(BytesMsg{0xE0, 0, 127});
  {
    RenderScope render;
    EXPECT_TRUE(MidiHandler::loopWork());
  }
  EXPECT_EQ(bytesOf(service->takeSent()), (std::vector<std::vector<uint8_t>>{{0xE0, 0x7F, 0x7F}, {0xB0, 0x07, 100}}));
  EXPECT_FLOAT_EQ(rig.rack.getParamIdx(fzsynth::kVcfCutOff, 0, 0), 100.0f / 127.0f);
  EXPECT_FLOAT_EQ(rig.rack.getParamIdx(MidiHandler::kPitchBendParam, 0, 0), 1.0f);
}

// One thread streams a controller while another runs loopWork as the render thread does: once
// the stream has stopped, one more period leaves the parameter on the stream's last value.
TEST_F(CoreMidiRack, MidiThreadsControllerStreamEndsOnItsLastValue) {
  MidiHandler::addHandler(handler.get());
  resetLoopWorkPeriod();
  MidiHandler::enableMapping(7, fzsynth::kVcfCutOff, 0);
  MidiHandler_LoopWork_Cycles.store(1);
  std::atomic<bool> streaming{true};
  std::thread render([&] {
    while (streaming.load()) {
      RenderScope scope;
      MidiHandler::loopWork();
    }
  });
  std::thread midi([&] {
    for (int i = 0; i < 20000; ++i) handler->inputMessage(BytesMsg{0xB0, 7, static_cast<uint8_t>(i % 128)});
    handler->inputMessage(BytesMsg{0xB0, 7, 77});
    streaming.store(false);
  });
  midi.join();
  render.join();
  MidiHandler::loopWork();
  EXPECT_FLOAT_EQ(rig.rack.getParamIdx(fzsynth::kVcfCutOff, 0, 0), 77.0f / 127.0f);
  EXPECT_FALSE(MidiHandler::loopWork()) << "nothing left pending";
}

// ---------------------------------------------------------------- JACK MIDI for real

// A JACK server of the test's own, and the handler on its JACK MIDI service with a real rack
// behind a recording host. The server is made first and gone last, after every client.
struct JackRig {
  JackTestServer server;
  std::string started = server.start();
  QueuedMainThread main;
  RackRig rig;
  RackMidiHost rackHost{rig.rack, &clockOf, &rig};
  RecordingHost host{&rackHost};
  std::string error;
  std::unique_ptr<CoreMidiHandler> handler;
  const std::string inPort = std::string(CoreMidiHandler::kClientName) + ":" + CoreMidiHandler::kInPortName;
  const std::string outPort = std::string(CoreMidiHandler::kClientName) + ":" + CoreMidiHandler::kOutPortName;

  JackRig() {
    if (!started.empty()) return;
    auto service = JackMidiService::open(CoreMidiHandler::kClientName, &error);
    if (service) handler = std::make_unique<CoreMidiHandler>(nullptr, host, std::move(service));
  }
  // Empty when the server runs and the handler is on it, else why not.
  std::string ready() const { return !started.empty() ? started : handler ? "" : error; }
};

// A keyboard with MIDI in and out, on hardware ports (as the system's and a2j's are): its note
// reaches the rack with source 1 (MIDI), and a key the on-screen keyboard plays (source 0) leaves
// through our output port to it with its bytes.
TEST(CoreMidiJack, NotesInAndOutThroughARealJackServer) {
  JackRig jack;
  ASSERT_EQ(jack.ready(), "");
  EXPECT_EQ(jack.handler->nDest(), 0);

  JackMidiTestClient client;
  JackMidiTestClient::Ports hardware;
  hardware.physical = true;
  ASSERT_EQ(client.open("fenz-keyboard", hardware), "");
  // Its ports are a set-up change: the handler connects to them on the main thread.
  const auto deadline = std::chrono::steady_clock::now() + 20s;
  while (jack.handler->nDest() == 0 && std::chrono::steady_clock::now() < deadline) jack.main.drainWithin(50ms);
  ASSERT_EQ(jack.handler->nDest(), 1);
  // A client sees a new connection from the server's next cycle on.
  while (!client.isConnected(client.inputPortName(), jack.outPort) && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(2ms);
  EXPECT_TRUE(client.isConnected(client.inputPortName(), jack.outPort));
  ASSERT_EQ(client.connect(client.outputPortName(), jack.inPort), "");

  // JACK may lose a cycle's events while a connection settles or a client overruns its period
  // (as under the sanitizers): a message is sent again until something arrives.
  std::vector<HostCall> calls;
  while (calls.empty() && std::chrono::steady_clock::now() < deadline) {
    client.send({0x90, 0x3C, 0x64});
    const auto wait = std::chrono::steady_clock::now() + 200ms;
    while (calls.empty() && std::chrono::steady_clock::now() < wait) {
      std::this_thread::sleep_for(2ms);
      for (const HostCall& c : jack.host.take()) calls.push_back(c);
    }
  }
  ASSERT_FALSE(calls.empty());
  EXPECT_EQ(calls[0].kind, 'n');
  EXPECT_EQ(calls[0].key, 60);
  EXPECT_EQ(calls[0].source, 1) << "a note from MIDI";
  EXPECT_TRUE(jack.rig.rack.isKeyOn(60, 0));

  // The on-screen keyboard's road: the rack, MidiOut, our output port.
  while (client.received().empty() && std::chrono::steady_clock::now() < deadline) {
    jack.rig.rack.keyOn(jack.rig.clock.load(), 64, 0.8f, 0, 0);
    client.waitForReceived(1, 200ms);
  }
  ASSERT_FALSE(client.received().empty());
  EXPECT_EQ(client.received()[0], (std::vector<uint8_t>{0x90, 0x40, 101}));
}

// Another program with MIDI in and out that forwards what it receives (a sequencer with MIDI
// through, say), beside a program that only listens. Connected both ways, every key played here
// would come back as MIDI input, and with MIDI through on here it would circulate for ever. The
// handler takes the program's output, sends it nothing and says so once in the log; the listening
// program still gets our notes.
TEST(CoreMidiJack, AProgramThatPlaysIntoUsGetsNoneOfOurOutput) {
  // The log is made before the rig, so it outlives the handler's last line.
  TempDir logDir;
  FenzLogStart(logDir.path().c_str(), false);
  struct LogEnd {
    ~LogEnd() { FenzLogShutdown(); }
  } logEnd;
  JackRig jack;
  ASSERT_EQ(jack.ready(), "");

  JackMidiTestClient peer, listener;
  JackMidiTestClient::Ports forwarding, inputOnly;
  forwarding.forward = true;
  inputOnly.output = false;
  ASSERT_EQ(peer.open("fenz-peer", forwarding), "");
  ASSERT_EQ(listener.open("fenz-listener", inputOnly), "");
  // Their ports are set-up changes, handled on the main thread; a client sees a new connection
  // from the server's next cycle on.
  const auto deadline = std::chrono::steady_clock::now() + 20s;
  while ((!peer.isConnected(peer.outputPortName(), jack.inPort) ||
          !listener.isConnected(listener.inputPortName(), jack.outPort)) &&
         std::chrono::steady_clock::now() < deadline)
    jack.main.drainWithin(50ms);
  jack.main.drainWithin(200ms);
  ASSERT_TRUE(peer.isConnected(peer.outputPortName(), jack.inPort)) << "its output still plays the synthesizer";
  ASSERT_TRUE(listener.isConnected(listener.inputPortName(), jack.outPort));
  EXPECT_EQ(jack.handler->nDest(), 1);
  EXPECT_FALSE(peer.isConnected(peer.inputPortName(), jack.outPort));

  const auto midiKeys = [&jack](std::vector<HostCall>& seen, int key) {
    for (const HostCall& c : jack.host.take()) seen.push_back(c);
    return std::count_if(seen.begin(), seen.end(),
                         [key](const HostCall& c) { return c.kind == 'n' && c.key == key && c.source == 1; });
  };
  std::vector<HostCall> calls;
  while (midiKeys(calls, 60) == 0 && std::chrono::steady_clock::now() < deadline) {
    peer.send({0x90, 0x3C, 0x64});
    std::this_thread::sleep_for(20ms);
  }
  ASSERT_GT(midiKeys(calls, 60), 0) << "the program's notes reach the rack";

  // A key on the screen reaches the listener; some fifty periods later it has not come back.
  while (listener.received().empty() && std::chrono::steady_clock::now() < deadline) {
    jack.rig.rack.keyOn(jack.rig.clock.load(), 64, 0.8f, 0, 0);
    listener.waitForReceived(1, 200ms);
  }
  ASSERT_FALSE(listener.received().empty());
  std::this_thread::sleep_for(300ms);
  EXPECT_EQ(midiKeys(calls, 64), 0) << "the key played here came back as MIDI input";

  // Another set-up change leaves the program out again without a second line.
  JackMidiTestClient late;
  ASSERT_EQ(late.open("fenz-late", inputOnly), "");
  while (jack.handler->nDest() < 2 && std::chrono::steady_clock::now() < deadline) jack.main.drainWithin(50ms);
  ASSERT_EQ(jack.handler->nDest(), 2);
  FenzLogFlush();
  const std::string log = FenzLogReadTail().value_or("");
  const std::string line =
      "fenz-peer:midi_in left out: its program plays into FenzSynth MIDI InPort, so what we send would come back "
      "(a MIDI loop)";
  size_t lines = 0;
  for (size_t at = log.find(line); at != std::string::npos; at = log.find(line, at + 1)) ++lines;
  EXPECT_EQ(lines, 1u) << log;
}

}  // namespace
}  // namespace fenz::test
