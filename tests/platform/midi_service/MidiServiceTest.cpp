// Choosing the MIDI service, the loop-back names it never connects to, and the ALSA sequencer for
// real where this machine has one.

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/PlatformLog.h"
#include "platform/midi_service/AlsaMidiService.h"
#include "platform/midi_service/InProcessMidiService.h"
#include "platform/midi_service/MidiServiceFactory.h"
#include "platform/support/JackTestServer.h"
#include "support/QueuedMainThread.h"

namespace fenz {
namespace {

// Captures the platform's log lines for one test.
class LogLines {
 public:
  LogLines() {
    lines().clear();
    setPlatformLogSink([](const char* line) {
      std::lock_guard<std::mutex> g(mutex());
      lines().push_back(line);
    });
  }
  ~LogLines() { setPlatformLogSink(nullptr); }
  std::vector<std::string> take() {
    std::lock_guard<std::mutex> g(mutex());
    return lines();
  }

 private:
  static std::vector<std::string>& lines() {
    static std::vector<std::string> l;
    return l;
  }
  static std::mutex& mutex() {
    static std::mutex m;
    return m;
  }
};

class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old, had_ = true;
    setenv(name, value, 1);
  }
  ~ScopedEnv() {
    if (had_)
      setenv(name_.c_str(), old_.c_str(), 1);
    else
      unsetenv(name_.c_str());
  }

 private:
  std::string name_, old_;
  bool had_ = false;
};

bool haveAlsaSequencer() {
  return access("/dev/snd/seq", R_OK | W_OK) == 0;
}

TEST(MidiService, LoopBackNamesAreRecognised) {
  for (const char* n : {"Midi Through", "Midi Through:Midi Through Port-0", "a2j:Midi Through [14] (capture)",
                        "MIDI-THROUGH", "midi_through", "MidiThrough"})
    EXPECT_TRUE(isMidiThroughName(n)) << n;
  for (const char* n : {"", "USB Keystation", "Midi", "Through", "Midi Thru", "FenzSynth MIDI Client"})
    EXPECT_FALSE(isMidiThroughName(n)) << n;
}

TEST(MidiService, NoneMeansNoServiceWithOneLine) {
  LogLines log;
  EXPECT_EQ(openMidiService("none", "FenzSynth MIDI Client"), nullptr);
  EXPECT_EQ(log.take().size(), 1u);
}

// With no sequencer device and no JACK server the program goes on without MIDI, saying so once.
TEST(MidiService, NothingToOpenIsOneLineAndNoService) {
  if (haveAlsaSequencer()) GTEST_SKIP() << "this machine has an ALSA sequencer, which would open";
  ScopedEnv noStart("JACK_NO_START_SERVER", "1");
  ScopedEnv noServer("JACK_DEFAULT_SERVER", "fenz-no-such-server");
  LogLines log;
  EXPECT_EQ(openMidiService("", "FenzSynth MIDI Client"), nullptr);
  EXPECT_EQ(openMidiService("alsa", "FenzSynth MIDI Client"), nullptr);
  const std::vector<std::string> lines = log.take();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_NE(lines[0].find("no MIDI service"), std::string::npos) << lines[0];
}

TEST(MidiService, WithoutTheSequencerJackIsChosenWhenAServerRuns) {
  if (haveAlsaSequencer()) GTEST_SKIP() << "this machine has an ALSA sequencer, which is chosen first";
  test::JackTestServer server;
  const std::string error = server.start();
  ASSERT_EQ(error, "");
  auto s = openMidiService("auto", "FenzSynth MIDI Client");
  ASSERT_NE(s, nullptr);
  EXPECT_STREQ(s->kind(), "jack");
  EXPECT_EQ(openMidiService("alsa", "FenzSynth MIDI Client"), nullptr) << "alsa alone does not fall back";
}

// ---------------------------------------------------------------- the ALSA sequencer for real

class Collect : public MidiServiceListener {
 public:
  void midiReceived(void* context, const MidiPacket& p) override {
    std::lock_guard<std::mutex> g(m);
    packets.emplace_back(p.data, p.data + p.length);
    contexts.push_back(context);
  }
  void midiSetupChanged(int id) override { changes.push_back(id); }
  size_t count() {
    std::lock_guard<std::mutex> g(m);
    return packets.size();
  }
  std::mutex m;
  std::vector<std::vector<uint8_t>> packets;
  std::vector<void*> contexts;
  std::vector<int> changes;
};

bool waitFor(const std::function<bool()>& done, std::chrono::milliseconds timeout = std::chrono::seconds(5)) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (!done() && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  return done();
}

// Two of our services on the machine's sequencer: each sees the other (never itself), a note sent
// by one reaches the other with its source's context, and a new client is announced on the main
// thread.
// The test service keeps the same contract for setDestinations as the system ones: what it
// returns is what it connected, in order, and nothing without an output port.
TEST(InProcessMidiService, SetDestinationsReturnsWhatItConnected) {
  InProcessMidiService s;
  const MidiEndpoint synth{s.addDestination("Synth"), "Synth"}, loud{s.addDestination("Loud"), "Loud"};
  std::vector<std::string> errors;
  EXPECT_TRUE(s.setDestinations({synth}, &errors).empty()) << "no output port yet";
  EXPECT_TRUE(errors.empty());
  std::string error;
  ASSERT_TRUE(s.createOutputPort("out", &error));
  s.refuseConnection(synth.address);
  EXPECT_EQ(s.setDestinations({synth, loud}, &errors), std::vector<MidiEndpoint>{loud});
  EXPECT_EQ(errors.size(), 1u);
  EXPECT_EQ(s.connectedDestinations(), std::vector<std::string>{loud.address});
  EXPECT_TRUE(s.setDestinations({}, &errors).empty());
  EXPECT_TRUE(s.connectedDestinations().empty());
}

TEST(AlsaMidiService, TwoClientsPlayToEachOther) {
  if (!haveAlsaSequencer()) GTEST_SKIP() << "skipped: no ALSA sequencer here (/dev/snd/seq is absent)";
  test::QueuedMainThread main;
  Collect listenA, listenB;  // outlive the services, whose MIDI threads call them
  std::string error;
  auto a = AlsaMidiService::open("fenz-test-a", &error);
  ASSERT_NE(a, nullptr) << error;
  a->setListener(&listenA);
  ASSERT_TRUE(a->createInputPort("in", &error)) << error;
  ASSERT_TRUE(a->createOutputPort("out", &error)) << error;

  auto b = AlsaMidiService::open("fenz-test-b", &error);
  ASSERT_NE(b, nullptr) << error;
  b->setListener(&listenB);
  ASSERT_TRUE(b->createInputPort("in", &error)) << error;
  ASSERT_TRUE(b->createOutputPort("out", &error)) << error;
  EXPECT_TRUE(waitFor([&] {
    main.drain();
    return !listenA.changes.empty();
  })) << "b's arrival is announced to a, on the main thread";

  const std::string aPrefix = std::to_string(a->clientId()) + ":";
  const std::string bPrefix = std::to_string(b->clientId()) + ":";
  MidiEndpoint bOut, bIn;
  for (const MidiEndpoint& e : a->sources()) {
    EXPECT_NE(e.address.rfind(aPrefix, 0), 0u) << "a lists its own port " << e.name;
    EXPECT_FALSE(isMidiThroughName(e.name)) << e.name;
    if (e.address.rfind(bPrefix, 0) == 0) bOut = e;
  }
  for (const MidiEndpoint& e : a->destinations())
    if (e.address.rfind(bPrefix, 0) == 0) bIn = e;
  ASSERT_FALSE(bOut.address.empty());
  ASSERT_FALSE(bIn.address.empty());

  // b plays into a: a subscribed to b's output, and knows the connection's context.
  int tag = 0;
  ASSERT_TRUE(a->connectSource(bOut, &tag, &error)) << error;
  ASSERT_TRUE(a->connectSource(bOut, &tag, &error)) << "connecting twice is fine";
  EXPECT_TRUE(b->send({3, {0x90, 0x3C, 0x64}}));
  ASSERT_TRUE(waitFor([&] { return listenA.count() >= 1; }));
  {
    std::lock_guard<std::mutex> g(listenA.m);
    EXPECT_EQ(listenA.packets[0], (std::vector<uint8_t>{0x90, 0x3C, 0x64}));
    EXPECT_EQ(listenA.contexts[0], &tag);
  }

  // a plays into b through its destinations.
  std::vector<std::string> errors;
  EXPECT_EQ(a->setDestinations({{"nowhere", "bad"}, bIn, {"250:0", "nobody"}}, &errors), std::vector<MidiEndpoint>{bIn})
      << "only what connected, in order";
  EXPECT_EQ(errors.size(), 2u) << "the address that is none and the client that is not there";
  errors.clear();
  EXPECT_EQ(a->setDestinations({bIn}, &errors), std::vector<MidiEndpoint>{bIn});
  EXPECT_TRUE(errors.empty());
  EXPECT_TRUE(a->send({3, {0xB0, 0x07, 0x40}}));
  ASSERT_TRUE(waitFor([&] { return listenB.count() >= 1; }));
  std::lock_guard<std::mutex> g(listenB.m);
  EXPECT_EQ(listenB.packets[0], (std::vector<uint8_t>{0xB0, 0x07, 0x40}));
}

}  // namespace
}  // namespace fenz
