// JACK MIDI against a JACK server this test starts itself (dummy driver): ports, the endpoints it
// lists, input on our MIDI thread, output through the process callback, set-up changes posted to
// the main thread, the destinations whose programs play back into our input, and the one JACK
// client it shares with the audio output.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/PlatformLog.h"
#include "platform/audio_output/JackOutput.h"
#include "platform/jack/JackClient.h"
#include "platform/midi_service/JackMidiService.h"
#include "platform/support/JackAudioListener.h"
#include "platform/support/JackMidiTestClient.h"
#include "platform/support/JackTestServer.h"
#include "platform/support/TestAudio.h"
#include "support/QueuedMainThread.h"

namespace fenz {
namespace {

using namespace std::chrono_literals;

class Collect : public MidiServiceListener {
 public:
  void midiReceived(void* context, const MidiPacket& p) override {
    std::lock_guard<std::mutex> g(m);
    packets.emplace_back(p.data, p.data + p.length);
    contexts.push_back(context);
    threads.push_back(std::this_thread::get_id());
  }
  void midiSetupChanged(int id) override { changes.push_back(id); }
  void midiSourceLost(void*) override {
    std::lock_guard<std::mutex> g(m);
    lostThreads.push_back(std::this_thread::get_id());
  }
  size_t count() {
    std::lock_guard<std::mutex> g(m);
    return packets.size();
  }
  size_t lost() {
    std::lock_guard<std::mutex> g(m);
    return lostThreads.size();
  }
  std::mutex m;
  std::vector<std::vector<uint8_t>> packets;
  std::vector<void*> contexts;
  std::vector<std::thread::id> threads, lostThreads;
  std::vector<int> changes;  // main thread only
};

bool waitFor(const std::function<bool()>& done, std::chrono::milliseconds timeout = 5s) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (!done() && std::chrono::steady_clock::now() < deadline) std::this_thread::sleep_for(2ms);
  return done();
}

bool hasAddress(const std::vector<MidiEndpoint>& v, const std::string& address) {
  for (const MidiEndpoint& e : v)
    if (e.address == address) return true;
  return false;
}

class JackMidiServiceTest : public testing::Test {
 protected:
  void SetUp() override {
    const std::string error = server.start();
    ASSERT_EQ(error, "") << error;
    std::string why;
    service = JackMidiService::open("fenz-midi", &why);
    ASSERT_NE(service, nullptr) << why;
    service->setListener(&listener);
    ASSERT_TRUE(service->createInputPort("in", &why)) << why;
    ASSERT_TRUE(service->createOutputPort("out", &why)) << why;
  }

  test::QueuedMainThread main;
  test::JackTestServer server;
  Collect listener;  // outlives the service: its MIDI thread may still report a loss at the end
  std::unique_ptr<JackMidiService> service;
};

TEST_F(JackMidiServiceTest, ListsOtherClientsPortsAndAnnouncesThemOnTheMainThread) {
  main.drain();
  listener.changes.clear();
  test::JackMidiTestClient other;
  ASSERT_EQ(other.open("fenz-other"), "");
  EXPECT_TRUE(waitFor([&] {
    main.drain();
    return !listener.changes.empty();
  })) << "the new ports are a set-up change";

  const std::vector<MidiEndpoint> sources = service->sources();
  const std::vector<MidiEndpoint> destinations = service->destinations();
  EXPECT_TRUE(hasAddress(sources, other.outputPortName()));
  EXPECT_TRUE(hasAddress(destinations, other.inputPortName()));
  EXPECT_FALSE(hasAddress(sources, service->outputPortName())) << "never our own ports";
  EXPECT_FALSE(hasAddress(destinations, service->inputPortName()));
  EXPECT_FALSE(hasAddress(sources, other.inputPortName())) << "an input port is no source";
}

TEST_F(JackMidiServiceTest, InputArrivesOnOurMidiThreadAndOutputReachesTheDestinations) {
  test::JackMidiTestClient other;
  ASSERT_EQ(other.open("fenz-other"), "");
  std::string error;
  ASSERT_TRUE(service->connectSource({other.outputPortName(), "other"}, nullptr, &error)) << error;
  ASSERT_TRUE(service->connectSource({other.outputPortName(), "other"}, nullptr, &error)) << "twice is fine";

  // JACK may lose a cycle's events while a new connection settles or when a client overruns its
  // period (as under the sanitizers): each message is sent again until it arrives.
  // A copy sent again may still arrive late, after later messages: each wait looks for its own
  // message among everything that came since it began.
  const auto sendUntilReceived = [&](const std::vector<uint8_t>& bytes) {
    const size_t from = listener.count();
    const auto arrived = [&] {
      std::lock_guard<std::mutex> g(listener.m);
      return std::find(listener.packets.begin() + static_cast<std::ptrdiff_t>(from), listener.packets.end(), bytes) !=
             listener.packets.end();
    };
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    while (std::chrono::steady_clock::now() < deadline) {
      other.send(bytes);
      if (waitFor(arrived, 200ms)) return true;
    }
    return false;
  };
  ASSERT_TRUE(sendUntilReceived({0x90, 0x3C, 0x64}));
  ASSERT_TRUE(sendUntilReceived({0xB0, 0x07, 0x64}));
  {
    std::lock_guard<std::mutex> g(listener.m);
    EXPECT_EQ(listener.packets.front(), (std::vector<uint8_t>{0x90, 0x3C, 0x64})) << "bytes arrive as sent";
    for (void* c : listener.contexts) EXPECT_EQ(c, nullptr) << "JACK merges its sources";
    EXPECT_NE(listener.threads[0], std::this_thread::get_id());
  }

  std::vector<std::string> errors;
  const MidiEndpoint otherIn{other.inputPortName(), "other"};
  EXPECT_EQ(service->setDestinations({otherIn}, &errors), std::vector<MidiEndpoint>{otherIn});
  EXPECT_TRUE(errors.empty());
  EXPECT_TRUE(other.isConnected(other.inputPortName(), service->outputPortName()));
  const auto sendUntilArrived = [&](const MidiOutMessage& m) {
    const std::vector<uint8_t> want(m.bytes, m.bytes + m.length);
    const size_t from = other.received().size();
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    while (std::chrono::steady_clock::now() < deadline) {
      EXPECT_TRUE(service->send(m));
      other.waitForReceived(other.received().size() + 1, 200ms);
      const std::vector<std::vector<uint8_t>> got = other.received();
      if (std::find(got.begin() + static_cast<std::ptrdiff_t>(from), got.end(), want) != got.end()) return true;
    }
    return false;
  };
  EXPECT_TRUE(sendUntilArrived({3, {0x80, 0x3C, 0x00}}));
  EXPECT_TRUE(sendUntilArrived({3, {0xE0, 0x00, 0x40}}));

  // Dropping the destination disconnects it.
  // (The server applies a disconnection in its own time: wait for it, with a bound.)
  service->setDestinations({}, &errors);
  const auto disconnectBy = std::chrono::steady_clock::now() + 5s;
  while (other.isConnected(other.inputPortName(), service->outputPortName()) &&
         std::chrono::steady_clock::now() < disconnectBy)
    std::this_thread::sleep_for(10ms);
  EXPECT_FALSE(other.isConnected(other.inputPortName(), service->outputPortName()));
  std::vector<std::string> refused;
  EXPECT_TRUE(service->setDestinations({{"fenz-nobody:in", "nobody"}}, &refused).empty()) << "and not connected";
  EXPECT_EQ(refused.size(), 1u) << "a destination that cannot be connected is reported";
  refused.clear();
  EXPECT_EQ(service->setDestinations({{"fenz-nobody:in", "nobody"}, otherIn}, &refused),
            std::vector<MidiEndpoint>{otherIn})
      << "only what connected";
  EXPECT_EQ(refused.size(), 1u);
}

// Which destinations loop back to our input: a program that plays into it through a source we
// connected (answered right after the connection) or through another program; never a hardware
// port, a path through one, or a program that only listens.
TEST_F(JackMidiServiceTest, DestinationsLoopingBackFollowTheGraphToOurInputButNotThroughHardware) {
  test::JackMidiTestClient direct, far, keyboard, toKeyboard, listener;
  test::JackMidiTestClient::Ports hardware, inputOnly;
  hardware.physical = true;
  inputOnly.output = false;
  ASSERT_EQ(direct.open("fenz-direct"), "");
  ASSERT_EQ(far.open("fenz-far"), "");
  ASSERT_EQ(keyboard.open("fenz-keyboard", hardware), "");
  ASSERT_EQ(toKeyboard.open("fenz-to-keyboard"), "");
  ASSERT_EQ(listener.open("fenz-listener", inputOnly), "");
  std::string error;
  ASSERT_TRUE(service->connectSource({direct.outputPortName(), "direct"}, nullptr, &error)) << error;
  ASSERT_TRUE(service->connectSource({keyboard.outputPortName(), "keyboard"}, nullptr, &error)) << error;
  ASSERT_EQ(far.connect(far.outputPortName(), direct.inputPortName()), "");
  ASSERT_EQ(toKeyboard.connect(toKeyboard.outputPortName(), keyboard.inputPortName()), "");

  const MidiEndpoint directIn{direct.inputPortName(), "direct"}, farIn{far.inputPortName(), "far"};
  const std::vector<MidiEndpoint> candidates = {{listener.inputPortName(), "listener"},
                                                farIn,
                                                {keyboard.inputPortName(), "keyboard"},
                                                {toKeyboard.inputPortName(), "to keyboard"},
                                                directIn};
  EXPECT_TRUE(hasAddress(service->destinationsLoopingBack(candidates), directIn.address));
  std::vector<MidiEndpoint> looping;
  waitFor([&] {
    looping = service->destinationsLoopingBack(candidates);
    return hasAddress(looping, farIn.address);
  });
  EXPECT_EQ(looping, (std::vector<MidiEndpoint>{farIn, directIn}));

  service->disconnectSource({direct.outputPortName(), "direct"});
  EXPECT_TRUE(waitFor([&] { return service->destinationsLoopingBack(candidates).empty(); }))
      << "a source let go no longer closes a loop";
}

// The platform's log lines with the thread that wrote each.
struct LoggedLine {
  std::string text;
  std::thread::id thread;
};
std::mutex logMutex;
std::vector<LoggedLine> logged;
void recordLine(const char* line) {
  std::lock_guard<std::mutex> g(logMutex);
  logged.push_back({line, std::this_thread::get_id()});
}

// A source that goes while it holds keys never sends their releases: when the input port loses its
// last connection, or the server goes, our MIDI thread reports it after the packets (and logs the
// server's end there: JACK's shutdown callback may run in a signal handler).
TEST_F(JackMidiServiceTest, LosingTheLastSourceOrTheServerIsReportedOnOurMidiThread) {
  auto other = std::make_unique<test::JackMidiTestClient>();
  ASSERT_EQ(other->open("fenz-other"), "");
  std::string error;
  ASSERT_TRUE(service->connectSource({other->outputPortName(), "other"}, nullptr, &error)) << error;
  ASSERT_TRUE(waitFor([&] {
    other->send({0x90, 0x3C, 0x64});
    return listener.count() > 0;
  }));
  EXPECT_EQ(listener.lost(), 0u);
  other.reset();
  ASSERT_TRUE(waitFor([&] { return listener.lost() == 1; }));

  setPlatformLogSink(&recordLine);
  server.stop();
  const bool reported = waitFor([&] { return listener.lost() == 2; });
  setPlatformLogSink(nullptr);
  ASSERT_TRUE(reported);
  std::lock_guard<std::mutex> g(listener.m);
  EXPECT_EQ(listener.lostThreads[0], listener.threads[0]);
  EXPECT_EQ(listener.lostThreads[1], listener.threads[0]);
  std::lock_guard<std::mutex> lg(logMutex);
  ASSERT_EQ(logged.size(), 1u);
  EXPECT_EQ(logged[0].text, "JACK MIDI: the JACK server went away");
  EXPECT_EQ(logged[0].thread, listener.threads[0]);
}

// The audio output and the MIDI service on one JACK client: one client in the server's port list
// holds the audio and the MIDI ports, a note arrives while the sound plays, and either part closed
// leaves the other working.
TEST(JackOneClient, TheOutputAndTheMidiServiceShareOneClientAndOutliveEachOther) {
  test::QueuedMainThread main;
  test::JackTestServer server;
  ASSERT_EQ(server.start(), "");
  test::SineRenderer sine(1000, 1500);
  std::string why;
  auto out = std::make_unique<JackOutput>(JackOutput::Options{"", "fenz-one"});
  ASSERT_TRUE(out->open(sine, &why)) << why;
  ASSERT_TRUE(out->start(&why)) << why;
  test::JackAudioListener listener;
  ASSERT_EQ(listener.open(server.name()), "");
  ASSERT_EQ(listener.connectFrom("fenz-one:"), 2);
  test::JackMidiTestClient sender;
  ASSERT_EQ(sender.open("fenz-sender"), "");

  Collect received;
  std::unique_ptr<JackMidiService> service;
  const auto openMidi = [&] {
    service = JackMidiService::open("fenz-midi", &why);
    ASSERT_NE(service, nullptr) << why;
    service->setListener(&received);
    ASSERT_TRUE(service->createInputPort("in", &why)) << why;
    ASSERT_TRUE(service->createOutputPort("out", &why)) << why;
    ASSERT_TRUE(service->connectSource({sender.outputPortName(), "sender"}, nullptr, &why)) << why;
  };
  // Sent again until it arrives: JACK may lose a cycle's events while a connection settles.
  const auto noteArrives = [&](uint8_t key) {
    const std::vector<uint8_t> note{0x90, key, 0x64};
    const auto arrived = [&] {
      std::lock_guard<std::mutex> g(received.m);
      return std::find(received.packets.begin(), received.packets.end(), note) != received.packets.end();
    };
    for (int attempt = 0; attempt < 50 && !arrived(); ++attempt) {
      sender.send(note);
      waitFor(arrived, 200ms);
    }
    return arrived();
  };
  const auto sounds = [&] {
    listener.reset();
    return waitFor([&] { return listener.peak() > 0.4f; });
  };
  // The ports of every client whose name starts with "fenz-one" or "fenz-midi".
  const auto ourPorts = [&] {
    std::shared_ptr<JackClient> look = JackClient::acquire("fenz-look", &why);
    std::vector<std::string> found;
    const char** names = look ? jack_get_ports(look->handle(), "^fenz-(one|midi)", nullptr, 0) : nullptr;
    for (const char** n = names; n && *n; ++n) found.emplace_back(*n);
    if (names) jack_free(names);
    std::sort(found.begin(), found.end());
    return found;
  };

  openMidi();
  ASSERT_NE(service, nullptr);
  EXPECT_EQ(service->inputPortName(), "fenz-one:in") << "the MIDI ports join the output's client";
  EXPECT_EQ(ourPorts(),
            (std::vector<std::string>{"fenz-one:in", "fenz-one:out", "fenz-one:outport 0", "fenz-one:outport 1"}));
  EXPECT_TRUE(noteArrives(60));
  EXPECT_TRUE(sounds());

  service.reset();
  EXPECT_TRUE(sounds()) << "the output plays on without the MIDI service";
  EXPECT_TRUE(waitFor([&] {
    return ourPorts() == std::vector<std::string>{"fenz-one:outport 0", "fenz-one:outport 1"};
  })) << "the MIDI ports went with the service";

  openMidi();
  ASSERT_NE(service, nullptr);
  out->close();
  EXPECT_TRUE(noteArrives(62)) << "MIDI goes on without the output";
  EXPECT_TRUE(waitFor([&] {
    return ourPorts() == std::vector<std::string>{"fenz-one:in", "fenz-one:out"};
  })) << "the output's ports went with it";
  service.reset();
}

}  // namespace
}  // namespace fenz
