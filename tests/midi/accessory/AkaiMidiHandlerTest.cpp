// The Akai adapter against a simulated accessory: which ports it connects, how the library's
// callbacks become messages, and the keep-awake rule.

#include <gtest/gtest.h>

#include <vector>

#include "midi/MidiTestKit.h"
#include "midi/accessory/AkaiMidiHandler.h"
#include "platform/accessory/SimulatedAkai.h"

namespace fenz::test {
namespace {

// Simulated devices fire the library's callbacks, the handler turns them into its current message,
// and the tests read the outcome from that message, the recording host or the fake delegate.
// Devices are added before the handler is built, or attached afterwards to exercise connection on
// arrival. Notes and program changes are recorded as soon as the callback returns, while a pitch
// bend is looked for after MidiHandler::loopWork has run. Mappings and the idle timer handler are
// set through static calls on MidiHandler, so the fixture sets them before each test.
constexpr unsigned kIn = AkaiDevice::kPortInput;
constexpr unsigned kOut = 2u;

// Kept at namespace scope because the plain function below has no object to record into; the
// fixture clears it before each test.
std::vector<bool> idleTimerCalls;
void recordIdleTimer(bool disabled) {
  idleTimerCalls.push_back(disabled);
}

class AkaiTest : public testing::Test {
 protected:
  AkaiTest() {
    MidiHandler::initializeMappings();
    idleTimerCalls.clear();
    MidiHandler::setIdleTimerHandler(&recordIdleTimer);
  }
  // The handler under test is a local of the test body, so it is already destroyed when the
  // recorder is taken out here.
  ~AkaiTest() override { MidiHandler::setIdleTimerHandler(nullptr); }

  RecordingHost host;
  FakeDelegate delegate;
  SimulatedAkaiDeviceList devices;
};

TEST_F(AkaiTest, ConnectsTheInputPortsOfMidiDevicesTheDelegateAllows) {
  SimulatedAkaiDevice& keys = devices.add("Keys", AkaiDevice::kMidiDevice, {kIn, kOut, kIn | kOut});
  SimulatedAkaiDevice& other = devices.add("Dock", 2, {kIn});  // not a MIDI device
  SimulatedAkaiDevice& none = devices.add("Empty", AkaiDevice::kMidiDevice, {});
  delegate.refusedSources = {"#0"};
  AkaiMidiHandler h(&delegate, host, devices);
  EXPECT_EQ(keys.connected(0), nullptr) << "refused by the delegate";
  EXPECT_EQ(keys.connected(1), nullptr) << "an output port";
  EXPECT_NE(keys.connected(2), nullptr);
  EXPECT_EQ(other.connected(0), nullptr);
  EXPECT_EQ(none.portCount(), 0);
  // Only ports with the input bit on a MIDI device lead to a question: port 1 and the whole Dock
  // are passed over without asking.
  EXPECT_EQ(delegate.sourceQuestions, (std::vector<std::pair<std::string, int>>{{"Keys", 0}, {"Keys", 2}}));
}

TEST_F(AkaiTest, CallbacksBecomeMessagesOnChannelsFromOne) {
  SimulatedAkaiDevice& keys = devices.add("Keys", AkaiDevice::kMidiDevice, {kIn});
  AkaiMidiHandler h(nullptr, host, devices);
  keys.noteOn(0, 0, 60, 127);
  EXPECT_EQ(h.msg().channel(), 1) << "library channel 0";
  keys.controlChange(0, 3, 7, 99);
  // Only type, controller and value change: the note and velocity stay from the note on.
  EXPECT_EQ(h.msg().channel(), 4);
  EXPECT_EQ(h.msg().note(), 60);
  EXPECT_EQ(h.msg().velocity(), 127);
  EXPECT_EQ(h.msg().controllerNumber(), 7);
  EXPECT_EQ(h.msg().controllerValue(), 99);
  keys.noteOff(0, 0, 60, 0);
  keys.channelPressure(0, 0, 50);  // accepted and ignored
  keys.systemExclusive(0, {0xF0, 0xF7});
  EXPECT_EQ(host.take(), (std::vector<HostCall>{{'n', 0, 60, 1.0f, 0, 1}, {'f', 0, 60, 0.0f, 0, 1}}));
}

TEST_F(AkaiTest, PitchBendIsReadByItsMostSignificantBits) {
  SimulatedAkaiDevice& keys = devices.add("Keys", AkaiDevice::kMidiDevice, {kIn});
  AkaiMidiHandler h(nullptr, host, devices);
  MidiHandler::addHandler(&h);
  resetLoopWorkPeriod();
  // Drops whatever the period reset made loopWork record, so the first case sees its own bend
  // alone.
  host.take();
  struct Case {
    int value;
    int msb;
    float applied;
  } cases[] = {{8192, 64, 0.5f}, {16383, 127, 1.0f}, {0, 0, 0.0f}, {-5, 0, 0.0f}, {40000, 127, 1.0f}};
  for (const Case& c : cases) {
    keys.pitchBend(0, 0, c.value);
    // The shift is not clamped in the message: 40000 gives 312 and -5 gives -1, while the value
    // applied below stays within 0 to 1.
    EXPECT_EQ(h.msg().data(2), c.value >> 7);
    EXPECT_TRUE(MidiHandler::loopWork());
    EXPECT_EQ(host.take(), (std::vector<HostCall>{{'b', 0, 1, c.applied, MidiHandler::kPitchBendParam, 0}})) << c.value;
  }
}

TEST_F(AkaiTest, ProgramChangeGoesToTheDelegate) {
  SimulatedAkaiDevice& keys = devices.add("Keys", AkaiDevice::kMidiDevice, {kIn});
  AkaiMidiHandler h(&delegate, host, devices);
  keys.programChange(0, 0, 12);
  keys.programChange(0, 0, 100000);  // no such program number
  EXPECT_EQ(delegate.take(), (std::vector<HostCall>{{'P', 0, 12, 0.0f, 0, 0}}));
}

TEST_F(AkaiTest, AttachedDevicesConnectAndKeepTheScreenAwake) {
  AkaiMidiHandler h(nullptr, host, devices);
  SimulatedAkaiDevice& keys = devices.attach("Keys", AkaiDevice::kMidiDevice, {kIn});
  EXPECT_NE(keys.connected(0), nullptr);
  keys.noteOn(0, 0, 60, 100);
  EXPECT_EQ(host.take().size(), 1u);
  devices.detach(keys);
  EXPECT_EQ(idleTimerCalls, (std::vector<bool>{true, false}));
}

TEST_F(AkaiTest, ADetachedDeviceLeavesNothingHeld) {
  AkaiMidiHandler h(nullptr, host, devices);
  SimulatedAkaiDevice& keys = devices.attach("Keys", AkaiDevice::kMidiDevice, {kIn});
  // Controller 64 is the sustain pedal, so with it down the note off below does not yet end the
  // note.
  keys.controlChange(0, 0, 64, 127);
  keys.noteOn(0, 0, 60, 100);
  keys.noteOff(0, 0, 60, 0);
  // Emptied here so that the key off expected below can only come from the detach.
  host.take();
  devices.detach(keys);
  EXPECT_EQ(host.take(), (std::vector<HostCall>{{'f', 0, 60, 0.0f, 0, 1}}));
  EXPECT_EQ(h.getNoteState(60, 0), MidiHandler::kNoteOff);
}

}  // namespace
}  // namespace fenz::test
