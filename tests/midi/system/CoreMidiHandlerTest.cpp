// The system MIDI client over the in-process service: the packet scan, the bytes it sends, and
// how it connects sources and destinations as the system changes.

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "common/FenzLog.h"
#include "midi/MidiTestKit.h"
#include "midi/system/CoreMidiHandler.h"
#include "midi/system/MidiOutputEncoding.h"
#include "platform/midi_service/InProcessMidiService.h"
#include "support/QueuedMainThread.h"
#include "support/TempDir.h"

namespace fenz::test {
namespace {

// Copies only the first m.length bytes, so whatever lies in the array beyond the message never
// enters a comparison.
std::vector<uint8_t> bytesOf(const MidiOutMessage& m) {
  return {m.bytes, m.bytes + m.length};
}

std::vector<std::vector<uint8_t>> bytesOf(const std::vector<MidiOutMessage>& v) {
  std::vector<std::vector<uint8_t>> out;
  for (const MidiOutMessage& m : v) out.push_back(bytesOf(m));
  return out;
}

// The program log in a temporary folder, read back as text.
class LogText {
 public:
  // The folder member is constructed before this body runs and destroyed after the destructor's
  // body, so the log has a place to write from start to shutdown. Tests declare a LogText ahead of
  // the handler, because the constructor already logs its connections and members of the scope go
  // in reverse order.
  LogText() { FenzLogStart(dir.path().c_str(), false); }
  ~LogText() { FenzLogShutdown(); }
  // A log that cannot be read counts as empty text. Tests call FenzLogFlush first, so that lines
  // still on their way are in the file when it is read.
  std::string text() const { return FenzLogReadTail().value_or(""); }
  bool has(const std::string& s) const { return text().find(s) != std::string::npos; }
  TempDir dir;
};

// A service with the given endpoints, handed to a new handler.
struct Rig {
  // Endpoints are added before the handler exists, because its constructor is what connects them.
  // The address vectors follow the order of the names, so sourceAddresses[1] belongs to the second
  // source given.
  explicit Rig(std::vector<std::string> sources = {}, std::vector<std::string> destinations = {},
               MidiDelegate* delegate = nullptr) {
    auto s = std::make_unique<InProcessMidiService>();
    // The handler takes ownership of the service below; this plain pointer is kept to steer it
    // afterwards and is valid only as long as the handler lives.
    service = s.get();
    for (const auto& n : sources) sourceAddresses.push_back(service->addSource(n));
    for (const auto& n : destinations) destinationAddresses.push_back(service->addDestination(n));
    handler = std::make_unique<CoreMidiHandler>(delegate, host, std::move(s));
  }
  // Declared before the handler, which holds a reference to it, and therefore destroyed after it.
  RecordingHost host;
  InProcessMidiService* service = nullptr;
  std::vector<std::string> sourceAddresses, destinationAddresses;
  std::unique_ptr<CoreMidiHandler> handler;
};

// ---------------------------------------------------------------- the packet scan

struct ScanCase {
  const char* what;
  std::vector<uint8_t> packet;
  // Expected calls in order: 'n' is a note on, 'f' a note off, and the closing 1 is the source
  // number that marks MIDI input.
  std::vector<HostCall> calls;
};

TEST(CoreMidiHandler, PacketScan) {
  // Taken from the handler's own curve, so the table checks how packets are scanned and does not
  // depend on the curve's shape.
  const float v100 = MidiHandler::velocityCurve(100, true);
  const ScanCase cases[] = {
      {"two messages", {0x90, 0x3C, 0x64, 0x80, 0x3C, 0x00}, {{'n', 0, 60, v100, 0, 1}, {'f', 0, 60, 0, 0, 1}}},
      {"system exclusive before a note", {0xF0, 0x43, 0x12, 0x00, 0xF7, 0x90, 0x3C, 0x64}, {{'n', 0, 60, v100, 0, 1}}},
      {"a data pair without status (running status)", {0x3C, 0x64}, {}},
      {"a clock byte", {0xF8}, {}},
      {"cut off at the end: velocity reads 0, a note off", {0x90, 0x3C}, {{'f', 0, 60, 0, 0, 1}}},
      {"cut off by the next status byte, which is no data byte",
       {0x90, 0x3C, 0x90, 0x40, 0x64},
       {{'f', 0, 60, 0, 0, 1}, {'n', 0, 64, v100, 0, 1}}},
      {"an empty packet", {}, {}},
  };
  for (const ScanCase& c : cases) {
    // A new rig for each case, so a key left on by one packet cannot change the calls of the next.
    Rig rig;
    MidiPacket p;
    p.length = static_cast<uint16_t>(c.packet.size());
    std::copy(c.packet.begin(), c.packet.end(), p.data);
    CoreMidiMsg msg;
    // Hands the packet straight to the read procedure; no source is connected, so nothing else can
    // add calls to the host.
    rig.handler->coreMidiReadProc(p, msg);
    EXPECT_EQ(rig.host.take(), c.calls) << c.what;
  }
}

TEST(CoreMidiMsg, AnswersFromTheStatusByteAtItsOffset) {
  MidiPacket p;
  // A stray data byte, then a controller message at offset 1 and a pitch bend at offset 4. In 0xB4
  // the high half is the message kind and the low half the channel counted from 0, so 4 reads as
  // channel 5; likewise 0xE2 is channel 3.
  const uint8_t bytes[] = {0x3C, 0xB4, 0x07, 0x64, 0xE2, 0x00, 0x40};
  p.length = sizeof bytes;
  std::copy(std::begin(bytes), std::end(bytes), p.data);
  CoreMidiMsg m;
  m.setPacket(&p);
  m.setOffset(1);
  EXPECT_TRUE(m.isVoiceMessage());
  EXPECT_TRUE(m.isControllerMessage());
  EXPECT_EQ(m.channel(), 5);
  EXPECT_EQ(m.controllerNumber(), 7);
  EXPECT_EQ(m.controllerValue(), 100);
  // Offset 1 plus 3 lands on 0xE2. Its top bit is set, so it cannot be data and the answer is 0,
  // just as for a message cut short.
  EXPECT_EQ(m.data(3), 0) << "the next message's status byte is not read";
  m.setOffset(4);
  EXPECT_TRUE(m.isPitchWheelMessage());
  EXPECT_EQ(m.channel(), 3);
  EXPECT_EQ(m.data(2), 0x40);
  m.setOffset(0);
  EXPECT_FALSE(m.isVoiceMessage()) << "a data byte is no status";
}

// ---------------------------------------------------------------- the bytes sent

TEST(CoreMidiOutput, EncodingTable) {
  // Values are scaled and then cut, not rounded: 0.5 * 127 = 63.5 goes out as 0x3F (63). A bend is
  // 14 bits with the low seven first: the centre 8192 is 0x00 0x40, and half up is 8192 + 4096 =
  // 12288, which is 0x00 0x60. Key 200 keeps its low seven bits, 200 - 128 = 72 = 0x48. A quiet
  // key on is raised to velocity 1, since a receiver takes a note on with velocity 0 as a note
  // off.
  struct Case {
    const char* what;
    MidiOutMessage m;
    std::vector<uint8_t> bytes;
  } cases[] = {
      {"key on, full velocity, channel 3", encodeKeyOn(3, 60, 1.0f), {0x92, 0x3C, 0x7F}},
      {"key on, velocity 0.5", encodeKeyOn(3, 60, 0.5f), {0x92, 0x3C, 0x3F}},
      {"omni sends on channel 1", encodeKeyOn(0, 60, 0.5f), {0x90, 0x3C, 0x3F}},
      {"a quiet key on stays a key on", encodeKeyOn(1, 60, 0.0f), {0x90, 0x3C, 0x01}},
      {"a key past 127 keeps seven bits", encodeKeyOn(1, 200, 0.5f), {0x90, 0x48, 0x3F}},
      {"key off", encodeKeyOff(16, 60), {0x8F, 0x3C, 0x00}},
      {"controller", encodeController(1, 7, 0.5f), {0xB0, 0x07, 0x3F}},
      {"controller number keeps seven bits", encodeController(1, 130, 1.0f), {0xB0, 0x02, 0x7F}},
      {"controller value below 0", encodeController(1, 1, -2.0f), {0xB0, 0x01, 0x00}},
      {"bend centre", encodePitchBend(1, 0.0f), {0xE0, 0x00, 0x40}},
      {"bend top", encodePitchBend(1, 1.0f), {0xE0, 0x7F, 0x7F}},
      {"bend bottom", encodePitchBend(1, -1.0f), {0xE0, 0x00, 0x00}},
      {"bend half up", encodePitchBend(1, 0.5f), {0xE0, 0x00, 0x60}},
      {"bend below the bottom", encodePitchBend(1, -3.0f), {0xE0, 0x00, 0x00}},
      {"a channel outside 1..16 is channel 1", encodeKeyOff(17, 60), {0x80, 0x3C, 0x00}},
  };
  for (const Case& c : cases) EXPECT_EQ(bytesOf(c.m), c.bytes) << c.what;
}

// Runs one shared table through both the MidiOut function and the encoder, so the two cannot drift
// apart unnoticed.
TEST(CoreMidiOutput, KeyOnVelocityIsTheOneVelocityByte) {
  for (const VelocityByteCase& c : kVelocityByteCases) {
    EXPECT_EQ(MidiOut::noteOnVelocityByte(c.velocity), c.byte) << c.velocity;
    EXPECT_EQ(encodeKeyOn(1, 60, c.velocity).bytes[2], c.byte) << c.velocity;
  }
}

TEST(CoreMidiHandler, SendsOnItsActiveChannelToItsDestinations) {
  Rig rig({}, {"Synth"});
  // Channels count from 1 here and from 0 on the wire: channel 3 gives the status bytes 0x92 and
  // 0xE2.
  rig.handler->setActiveChannel(3);
  rig.handler->keyOn(0, 60, 1.0f);
  rig.handler->pitchBend(0, 0.5f);
  rig.handler->setActiveChannel(0);  // omni
  rig.handler->keyOff(0, 60);
  EXPECT_EQ(bytesOf(rig.service->takeSent()),
            (std::vector<std::vector<uint8_t>>{{0x92, 0x3C, 0x7F}, {0xE2, 0x00, 0x60}, {0x80, 0x3C, 0x00}}));
}

// ---------------------------------------------------------------- connections

TEST(CoreMidiHandler, CreatesItsPortsAndConnectsEverySourceAndDestination) {
  LogText log;
  Rig rig({"Keys", "Pads"}, {"Synth"});
  EXPECT_EQ(rig.service->inputPorts(), std::vector<std::string>{CoreMidiHandler::kInPortName});
  EXPECT_EQ(rig.service->outputPorts(), std::vector<std::string>{CoreMidiHandler::kOutPortName});
  EXPECT_EQ(rig.service->connectedSources(), rig.sourceAddresses);
  EXPECT_EQ(rig.service->connectedDestinations(), rig.destinationAddresses);
  EXPECT_EQ(rig.handler->nDest(), 1);
  // The handler registers as one output however many destinations it has; it does the spreading to
  // them itself.
  EXPECT_EQ(rig.host.midiOut()->countOuts(), 1);
  FenzLogFlush();
  EXPECT_TRUE(log.has("Connect Source 0: Keys"));
  EXPECT_TRUE(log.has("Connect Source 1: Pads"));
  EXPECT_TRUE(log.has("Connect Destination 0: Synth"));
}

TEST(CoreMidiHandler, RefusedDestinationsAreNeitherLoggedNorUsed) {
  LogText log;
  FakeDelegate d;
  d.refusedDestinations = {"Loud"};
  Rig rig({}, {"Loud", "Synth"}, &d);
  EXPECT_EQ(rig.service->connectedDestinations(), std::vector<std::string>{rig.destinationAddresses[1]});
  // The delegate is asked with the position in the service's full list. A refusal does not
  // renumber what follows, so Synth is still number 1 here and in the log line.
  EXPECT_EQ(d.destinationQuestions, (std::vector<std::pair<std::string, int>>{{"Loud", 0}, {"Synth", 1}}));
  FenzLogFlush();
  EXPECT_FALSE(log.has("Loud"));
  EXPECT_TRUE(log.has("Connect Destination 1: Synth"));
}

TEST(CoreMidiHandler, AllDestinationsRefusedMakesNoOutput) {
  LogText log;
  FakeDelegate d;
  // The star makes the fake delegate refuse every destination.
  d.refusedDestinations = {"*"};
  Rig rig({}, {"A", "B"}, &d);
  EXPECT_EQ(rig.handler->nDest(), 0);
  EXPECT_EQ(rig.host.midiOut()->countOuts(), 0);
  // Called on the handler directly, past MidiOut, to show that it sends nothing by itself either,
  // not merely that it is unregistered.
  rig.handler->keyOn(0, 60, 1.0f);
  EXPECT_TRUE(rig.service->takeSent().empty());
  FenzLogFlush();
  EXPECT_TRUE(log.has("No CoreMIDI Destinations"));
}

// What the service could not connect is no destination: a client whose every connection failed is
// no output, and sends nothing into the void.
TEST(CoreMidiHandler, OnlyWhatTheServiceConnectedCounts) {
  struct Case {
    std::vector<int> refused;  // by the service, by index
    std::vector<int> kept;
  } cases[] = {{{}, {0, 1}}, {{1}, {0}}, {{0, 1}, {}}};
  for (const Case& c : cases) {
    auto s = std::make_unique<InProcessMidiService>();
    const std::vector<std::string> addresses = {s->addDestination("Synth"), s->addDestination("Loud")};
    // Refusals must be in place before the service is handed over, because the handler connects
    // during construction. No delegate is given, so the service alone decides: with {1} refused,
    // only Synth's address is kept and the handler still counts as one output.
    for (int i : c.refused) s->refuseConnection(addresses[static_cast<size_t>(i)]);
    RecordingHost host;
    CoreMidiHandler h(nullptr, host, std::move(s));
    std::vector<std::string> kept;
    for (const MidiEndpoint& e : h.destinations()) kept.push_back(e.address);
    std::vector<std::string> want;
    for (int i : c.kept) want.push_back(addresses[static_cast<size_t>(i)]);
    EXPECT_EQ(kept, want) << c.refused.size() << " refused";
    EXPECT_EQ(h.nDest(), static_cast<int>(want.size()));
    EXPECT_EQ(host.midiOut()->countOuts(), want.empty() ? 0 : 1);
  }
}

TEST(CoreMidiHandler, RefusedSourcesAreDisconnected) {
  LogText log;
  FakeDelegate d;
  // Picks the source by its index, not its name: number 1 is Pads.
  d.refusedSources = {"#1"};
  Rig rig({"Keys", "Pads"}, {}, &d);
  EXPECT_EQ(rig.service->connectedSources(), std::vector<std::string>{rig.sourceAddresses[0]});
  FenzLogFlush();
  EXPECT_TRUE(log.has("Disconnect Source 1: Pads"));
}

// Endpoint names come from other programs and devices: a name that carries a terminal's escape
// sequences (C0 or C1 controls, bytes that are not UTF-8) is logged escaped, in the connection
// lines and in the service's errors that quote it.
TEST(CoreMidiHandler, OutsideNamesReachTheLogEscaped) {
  LogText log;
  // The literal is split after \x9B because a hex escape takes in every hex digit that follows,
  // and the 2 would become part of it. \xC2\x9B is the UTF-8 form of a C1 control, while \xFF can
  // never occur in UTF-8.
  const std::string evil =
      "Keys\x1B]0;owned\x07 \xC2\x9B"
      "2J \xFF";
  auto s = std::make_unique<InProcessMidiService>();
  // The source is refused and the destination accepted, so the name passes through the error line
  // as well as the ordinary connection lines.
  s->refuseConnection(s->addSource(evil));
  s->addDestination(evil);
  RecordingHost host;
  CoreMidiHandler h(nullptr, host, std::move(s));
  FenzLogFlush();
  const std::string text = log.text();
  // The cast to unsigned char keeps the failure text readable: where char is signed, \xFF would
  // print as -1.
  for (const char raw : {'\x1B', '\x07', '\x9B', '\xFF'})
    EXPECT_EQ(text.find(raw), std::string::npos) << "raw byte " << static_cast<int>(static_cast<unsigned char>(raw));
  // Doubled backslashes: the log must hold the four visible characters \x1B, not the control byte.
  const std::string shown = "Keys\\x1B]0;owned\\x07 \\xC2\\x9B2J \\xFF";
  EXPECT_TRUE(log.has("Connect Source 0: " + shown)) << text;
  EXPECT_TRUE(log.has("Connect Source 0: " + shown + " failed: connection refused")) << text;
  EXPECT_TRUE(log.has("Connect Destination 0: " + shown)) << text;
}

TEST(CoreMidiHandler, KeepsTheFirstHundredDestinations) {
  std::vector<std::string> names;
  for (int i = 0; i < 150; ++i) names.push_back("Dest " + std::to_string(i));
  Rig rig({}, names);
  EXPECT_EQ(rig.handler->nDest(), CoreMidiHandler::kMaxDestinations);
  const std::vector<std::string> connected = rig.service->connectedDestinations();
  ASSERT_EQ(connected.size(), 100u);
  // Index 99 as the last one connected shows that the limit cuts the end of the list and keeps its
  // order.
  EXPECT_EQ(connected.back(), rig.destinationAddresses[99]);
}

TEST(CoreMidiHandler, NeverConnectsMidiThrough) {
  // ALSA's Midi Through port sends back what is written to it, so using it in both directions
  // would return our own notes as input. Skipping it as source 0 does not keep Keys behind it from
  // being connected.
  Rig rig({"Midi Through:Midi Through Port-0", "Keys"}, {"Midi Through:Midi Through Port-0"});
  EXPECT_EQ(rig.service->connectedSources(), std::vector<std::string>{rig.sourceAddresses[1]});
  EXPECT_EQ(rig.handler->nDest(), 0);
}

TEST(CoreMidiHandler, WithoutAServiceItNeitherReceivesNorSends) {
  RecordingHost host;
  CoreMidiHandler h(nullptr, host, nullptr);
  // Both can be called again at any time, so they have to cope with a null service just as the
  // constructor does.
  h.connectSources();
  h.connectDestinations();
  h.keyOn(0, 60, 1.0f);
  EXPECT_EQ(h.nDest(), 0);
  EXPECT_EQ(host.midiOut()->countOuts(), 0);
}

TEST(CoreMidiHandler, PortFailuresAreLoggedAndTheRestStillRuns) {
  LogText log;
  auto s = std::make_unique<InProcessMidiService>();
  InProcessMidiService* service = s.get();
  service->failPortCreation(true);
  // A destination is there to be had, so the 0 below comes from the missing port and not from an
  // empty list.
  service->addDestination("Synth");
  RecordingHost host;
  CoreMidiHandler h(nullptr, host, std::move(s));
  EXPECT_EQ(h.nDest(), 0) << "without an output port nothing is connected";
  EXPECT_EQ(host.midiOut()->countOuts(), 0);
  FenzLogFlush();
  EXPECT_TRUE(log.has("cannot create FenzSynth MIDI InPort: port creation refused"));
  EXPECT_TRUE(log.has("cannot create FenzSynth MIDI OutPort"));
}

// A device plugged in later: the service announces it on the main thread and the handler connects
// it, keeping the message object of a source it knew.
TEST(CoreMidiHandler, ASetUpChangeConnectsWhatCame) {
  // Collects what is posted to the main thread and runs it only on drain, so the test decides when
  // the handler sees a change.
  QueuedMainThread main;
  Rig rig({"Keys"});
  EXPECT_EQ(rig.handler->nDest(), 0);
  void* keysMessage = rig.service->sourceContext(rig.sourceAddresses[0]);
  ASSERT_NE(keysMessage, nullptr);
  // Key 60 is left down across the change. Its release further on must still find it held, which
  // is why a source already known has to keep its message object.
  rig.service->receive(rig.sourceAddresses[0], {0x90, 60, 100});
  const std::string synth = rig.service->addDestination("Synth");
  const std::string pads = rig.service->addSource("Pads");
  rig.service->announce();
  rig.service->announce();  // a burst is one set-up
  EXPECT_EQ(main.drain(), 1);
  EXPECT_EQ(rig.handler->nDest(), 1);
  EXPECT_EQ(rig.host.midiOut()->countOuts(), 1);
  EXPECT_EQ(rig.service->connectedSources(), (std::vector<std::string>{rig.sourceAddresses[0], pads}));
  EXPECT_EQ(rig.service->sourceContext(rig.sourceAddresses[0]), keysMessage) << "one message object per source";
  EXPECT_NE(rig.service->sourceContext(pads), keysMessage);

  rig.service->receive(rig.sourceAddresses[0], {0x80, 60, 0});
  rig.service->receive(pads, {0x90, 62, 100});
  // Three calls: key 60 on from before the change, its release after it, and key 62 on from Pads.
  EXPECT_EQ(rig.host.take().size(), 3u);
  EXPECT_EQ(rig.handler->getNoteState(60, 0), MidiHandler::kNoteOff);

  // The way back: once the last destination is gone, the handler must also withdraw from MidiOut.
  rig.service->removeEndpoint(synth);
  rig.service->announce();
  main.drain();
  EXPECT_EQ(rig.handler->nDest(), 0);
  EXPECT_EQ(rig.host.midiOut()->countOuts(), 0);
}

// Another output family (the accessory's) stays registered when this handler has nothing to offer,
// and is replaced when it has.
TEST(CoreMidiHandler, LosingItsDestinationsRemovesOnlyItself) {
  Rig rig;
  MidiOut* out = rig.host.midiOut();
  struct Out : MidiOutProtocol {
    void keyOn(int64_t, uint16_t, float) override {}
    void keyOff(int64_t, uint16_t) override {}
    void pitchBend(int64_t, float) override {}
    void controller(int64_t, int, float) override {}
  } line6;  // stands for another output family
  out->addOut(&line6);
  // With no destination the handler takes away only its own registration, and it had none, so the
  // count stays 1.
  rig.handler->connectDestinations();
  EXPECT_EQ(out->countOuts(), 1) << "the other output keeps sounding";
  rig.service->addDestination("Synth");
  rig.handler->connectDestinations();
  EXPECT_EQ(out->countOuts(), 1);
  // Goes through MidiOut, unlike a call on the handler, so the message sent proves which output is
  // registered; the count alone is 1 in both cases.
  out->keyOn(0, 60, 1.0f);
  EXPECT_EQ(rig.service->takeSent().size(), 1u) << "and now this handler is the output";
}

// A source unplugged while it holds a key and the pedal: the key is released where it was played,
// the pedal lifts, and later notes sound and end as usual.
TEST(CoreMidiHandler, AnUnpluggedSourceLeavesNothingHeld) {
  Rig rig({"Keys"});
  // Key 60 stays down, the pedal (controller 64) goes down, and key 62 is pressed and let go. The
  // pedal holds back the release of 62, so both keys still sound when the source goes.
  rig.service->receive(rig.sourceAddresses[0], {0x90, 60, 100, 0xB0, 64, 127, 0x90, 62, 100, 0x80, 62, 0});
  rig.host.take();
  // The releases come with the removal itself; no announcement or main thread turn is needed for
  // them.
  rig.service->removeEndpoint(rig.sourceAddresses[0]);
  EXPECT_EQ(rig.host.take(), (std::vector<HostCall>{{'f', 0, 60, 0, 0, 1}, {'f', 0, 62, 0, 0, 1}}));
  EXPECT_EQ(rig.handler->getNoteState(60, 0), MidiHandler::kNoteOff);
  EXPECT_EQ(rig.handler->getNoteState(62, 0), MidiHandler::kNoteOff);

  const std::string pads = rig.service->addSource("Pads");
  rig.handler->connectSources();
  rig.service->receive(pads, {0x90, 64, 100, 0x80, 64, 0});
  EXPECT_EQ(rig.host.take().size(), 2u) << "the pedal is up: the release is not held";
}

// A service that queues its input keeps only the channel listened to; what it could not keep is
// logged from the main thread, once for each loss.
TEST(CoreMidiHandler, TheServiceKeepsTheChannelListenedToAndItsLossesAreLogged) {
  LogText log;
  Rig rig;
  EXPECT_EQ(rig.service->inputChannel(), 0) << "omni at first: every channel";
  rig.handler->setIsOnmi(false);
  // The channel given to the service depends on both settings: the active channel while omni is
  // off, and 0 for all channels while it is on, even though channel 5 stays set.
  rig.handler->setActiveChannel(5);
  EXPECT_EQ(rig.service->inputChannel(), 5);
  rig.handler->setIsOnmi(true);
  EXPECT_EQ(rig.service->inputChannel(), 0);
  // The service counts losses and the handler reports what was added since its last report: 1234
  // gives one line, the second call finds nothing new, and one further loss gives the second line.
  rig.service->loseInput(1234);
  rig.handler->reportDroppedInput();
  rig.handler->reportDroppedInput();
  rig.service->loseInput(1);
  rig.handler->reportDroppedInput();
  FenzLogFlush();
  const std::string text = log.text();
  EXPECT_NE(text.find("MIDI input lost: more came at once than its queue holds (1,234 times)"), std::string::npos)
      << text;
  const size_t first = text.find("MIDI input lost");
  const size_t second = text.find("MIDI input lost", first + 1);
  ASSERT_NE(second, std::string::npos);
  EXPECT_EQ(text.find("MIDI input lost", second + 1), std::string::npos) << "nothing new, nothing logged";
}

TEST(CoreMidiHandler, InputArrivesOnTheServiceThread) {
  Rig rig({"Keys"});
  std::thread midi([&] { rig.service->receive(rig.sourceAddresses[0], {0x90, 0x3C, 0x64, 0x80, 0x3C, 0x00}); });
  // Joining first means both messages have been handled before the calls are counted, so no
  // waiting is needed.
  midi.join();
  EXPECT_EQ(rig.host.take().size(), 2u);
}

}  // namespace
}  // namespace fenz::test
