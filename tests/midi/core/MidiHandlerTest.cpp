// The handler base: velocity, the note states with the pedal, the channel filter, bank select and
// program change, controllers, and the parked values that loopWork applies.

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <utility>
#include <vector>

#include "midi/MidiTestKit.h"
#include "midi/core/MidiHandler.h"

namespace fenz::test {
namespace {

class MidiHandlerTest : public testing::Test {
 protected:
  void SetUp() override {
    MidiHandler::initializeMappings();
    MidiHandler::addHandler(&handler);
    resetLoopWorkPeriod();
    host.take();
    host.now = 1000;
  }
  void TearDown() override { MidiHandler::initializeMappings(); }

  void play(std::initializer_list<uint8_t> bytes) { handler.inputMessage(BytesMsg(bytes)); }
  void playAll(std::initializer_list<std::initializer_list<uint8_t>> messages) {
    for (auto m : messages) play(m);
  }

  RecordingHost host;
  MidiHandler handler{host};
  FakeDelegate delegate;
};

TEST(MidiHandlerVelocity, TheCurve) {
  struct Case {
    int velocity;
    bool use;
    float want;
  } cases[] = {
      {127, true, 1.0f},                                                      // 1.15 capped
      {100, true, 0.713001f}, {64, true, 0.292045f},   {1, true, 0.000115f},  // 1/127 is raised to 0.01
      {0, true, 0.000115f},   {127, false, 0.646875f}, {1, false, 0.646875f},
      {300, true, 1.0f},  // outside input stays within 0..1
  };
  for (const Case& c : cases)
    EXPECT_NEAR(MidiHandler::velocityCurve(c.velocity, c.use), c.want, c.want * 1e-5f) << c.velocity << " " << c.use;
}

TEST_F(MidiHandlerTest, WithoutADelegateKeysGoToTheRackWithSourceMidi) {
  playAll({{0x90, 60, 127}, {0x80, 60, 0}});
  EXPECT_EQ(host.take(), (std::vector<HostCall>{{'n', 1000, 60, 1.0f, 0, 1}, {'f', 1000, 60, 0.0f, 0, 1}}));
}

TEST_F(MidiHandlerTest, WithADelegateKeysAndVelocityFollowItsAnswers) {
  handler.setDelegate(&delegate);
  delegate.useVelocity = false;
  delegate.performer = 1;
  playAll({{0x90, 60, 10}, {0x90, 60, 0}});  // velocity 0 is a note off
  EXPECT_EQ(delegate.take(), (std::vector<HostCall>{{'n', 1000, 60, 0.646875f, 1, 0}, {'f', 1000, 60, 0.0f, 1, 0}}));
  EXPECT_TRUE(host.take().empty()) << "the rack hears nothing directly";
}

// The note state machine, with the pedal: each step is one message, then the calls it makes and
// the state of note 60.
TEST_F(MidiHandlerTest, NoteStatesWithTheSustainPedal) {
  struct Step {
    std::vector<uint8_t> msg;
    std::vector<char> calls;  // kinds of the calls, in order
    int8_t state;
  } steps[] = {
      {{0x90, 60, 100}, {'n'}, MidiHandler::kNoteOn},
      {{0x90, 60, 90}, {'f', 'n'}, MidiHandler::kNoteOn},  // struck again: released first
      {{0xB0, 64, 1}, {}, MidiHandler::kNoteOn},           // pedal value 1 is down
      {{0x80, 60, 0}, {}, MidiHandler::kNoteSustained},    // still sounding
      {{0x90, 60, 80}, {'f', 'n'}, MidiHandler::kNoteOn},  // struck while sustained
      {{0x80, 60, 0}, {}, MidiHandler::kNoteSustained},
      {{0xB0, 64, 0}, {'f'}, MidiHandler::kNoteOff},  // pedal up releases it
      {{0x80, 60, 0}, {'f'}, MidiHandler::kNoteOff},  // a release is sent whether or not the note was on
  };
  for (size_t i = 0; i < std::size(steps); ++i) {
    const Step& s = steps[i];
    MidiPacket p;
    p.length = static_cast<uint16_t>(s.msg.size());
    std::copy(s.msg.begin(), s.msg.end(), p.data);
    CoreMidiMsg m;
    m.setPacket(&p);
    m.setOffset(0);
    handler.inputMessage(m);
    std::vector<char> kinds;
    for (const HostCall& c : host.take()) kinds.push_back(c.kind);
    EXPECT_EQ(kinds, s.calls) << "step " << i;
    EXPECT_EQ(handler.getNoteState(60, 0), s.state) << "step " << i;
  }
}

TEST_F(MidiHandlerTest, PedalUpReleasesSustainedNotesInNoteOrderAndKeepsHeldOnes) {
  playAll({{0xB0, 64, 127}, {0x90, 67, 100}, {0x90, 60, 100}, {0x90, 64, 100}, {0x80, 67, 0}, {0x80, 60, 0}});
  host.take();
  play({0xB0, 64, 0});
  const std::vector<HostCall> calls = host.take();
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0].key, 60);
  EXPECT_EQ(calls[1].key, 67);
  EXPECT_EQ(handler.getNoteState(64, 0), MidiHandler::kNoteOn);
  EXPECT_TRUE(MidiHandler::isKeyOn(64, 0));
  EXPECT_FALSE(MidiHandler::isKeyOn(60, 0));
}

// The performer can change between a note's on and off (transposition toggled from a MIDI key,
// the keyboards swapped): the release goes where the note was played, or it would hang there.
TEST_F(MidiHandlerTest, ANoteIsReleasedOnThePerformerItWasPlayedOn) {
  handler.setDelegate(&delegate);
  delegate.performer = 0;
  playAll({{0x90, 60, 100}, {0x90, 62, 100}, {0xB0, 64, 127}});
  delegate.performer = 1;
  playAll({{0x80, 60, 0}, {0x80, 62, 0}, {0xB0, 64, 0}, {0x90, 60, 100}, {0x90, 60, 100}});
  const std::vector<HostCall> calls = delegate.take();
  ASSERT_EQ(calls.size(), 7u);
  EXPECT_EQ(calls[2], (HostCall{'f', 1000, 60, 0.0f, 0, 0}));  // the pedal's releases, on performer 0
  EXPECT_EQ(calls[3], (HostCall{'f', 1000, 62, 0.0f, 0, 0}));
  EXPECT_EQ(calls[4].performer, 1);                            // the new note on the new performer
  EXPECT_EQ(calls[5], (HostCall{'f', 1000, 60, 0.0f, 1, 0}));  // and struck again there
}

TEST_F(MidiHandlerTest, ChannelFilter) {
  struct Case {
    bool omni;
    int8_t channel;
    uint8_t status;
    bool played;
  } cases[] = {
      {false, 3, 0x93, false},  // channel 4 while 3 is active
      {false, 3, 0x92, true},   // channel 3
      {true, 3, 0x93, true},    // omni takes every channel
      {true, 0, 0x9F, true},
  };
  for (const Case& c : cases) {
    handler.setIsOnmi(c.omni);
    handler.setActiveChannel(c.channel);
    play({c.status, 60, 100});
    play({static_cast<uint8_t>(c.status - 0x10), 60, 0});
    EXPECT_EQ(host.take().size(), c.played ? 2u : 0u) << int(c.status) << " omni " << c.omni;
  }
}

// A sender's panic (a sequencer that stops sends it): all sound off and all notes off end every
// note held or sustained and lift the pedal, on the active channel only when omni is off.
TEST_F(MidiHandlerTest, AllSoundOffAndAllNotesOffReleaseEveryHeldNoteAndThePedal) {
  for (uint8_t controller : {120, 123}) {
    SCOPED_TRACE(int(controller));
    handler.setIsOnmi(false);
    handler.setActiveChannel(3);
    playAll({{0xB2, 64, 127}, {0x92, 60, 100}, {0x92, 62, 100}, {0x82, 62, 0}, {0x92, 64, 100}});
    host.take();
    play({0xB3, controller, 0});  // another channel
    EXPECT_TRUE(host.take().empty());
    play({0xB2, controller, 0});
    std::vector<int> released;
    for (const HostCall& c : host.take()) {
      EXPECT_EQ(c.kind, 'f');
      released.push_back(c.key);
    }
    EXPECT_EQ(released, (std::vector<int>{60, 62, 64}));
    for (int k : {60, 62, 64}) EXPECT_EQ(handler.getNoteState(k, 0), MidiHandler::kNoteOff) << k;
    playAll({{0x92, 65, 100}, {0x82, 65, 0}});
    EXPECT_EQ(host.take().size(), 2u) << "the pedal is up: the release is not held";
    EXPECT_EQ(handler.getNoteState(65, 0), MidiHandler::kNoteOff);
  }
}

TEST_F(MidiHandlerTest, OtherMessagesAndNumbersOutOfRangeAreIgnored) {
  playAll({{0xF8}, {0xF0, 0x01, 0xF7}, {0xA0, 60, 10}, {0xD0, 40}, {0xB0, 0x07, 100}});
  EXPECT_TRUE(host.take().empty());
}

TEST_F(MidiHandlerTest, BankSelectAndProgramChange) {
  handler.setDelegate(&delegate);
  struct Case {
    int bank;
    int program;
    std::optional<int> selected;
  } cases[] = {
      {0, 5, 5},
      {1, 5, 133},
      {1, 95, 223},
      {1, 96, std::nullopt},  // 224 is past the bank
      {2, 0, std::nullopt},   // 256
  };
  for (const Case& c : cases) {
    play({0xB0, 0, static_cast<uint8_t>(c.bank)});
    play({0xC0, static_cast<uint8_t>(c.program)});
    const std::vector<HostCall> calls = delegate.take();
    if (c.selected) {
      ASSERT_EQ(calls.size(), 1u) << c.bank << "/" << c.program;
      EXPECT_EQ(calls[0], (HostCall{'P', 0, *c.selected, 0.0f, 0, 0}));
    } else {
      EXPECT_TRUE(calls.empty()) << c.bank << "/" << c.program;
    }
  }
  handler.setDelegate(nullptr);
  play({0xB0, 0, 0});
  play({0xC0, 3});
  EXPECT_TRUE(host.take().empty()) << "without a delegate program changes are ignored";
}

TEST_F(MidiHandlerTest, TheDelegateMayConsumeAController) {
  handler.setDelegate(&delegate);
  delegate.consumes = 64;
  playAll({{0xB0, 64, 127}, {0x90, 60, 100}, {0x80, 60, 0}});
  EXPECT_EQ(delegate.consulted, (std::vector<std::pair<int, int>>{{64, 127}}));
  EXPECT_EQ(delegate.take().size(), 2u) << "the pedal never went down";
}

// ---------------------------------------------------------------- parked values

TEST_F(MidiHandlerTest, AMappedControllerAppliesOnlyItsLastValueOnTheFifthCallback) {
  MidiHandler::enableMapping(7, 15, 0);
  MidiHandler_LoopWork_Cycles.store(5);
  for (int v = 0; v < 10; ++v) play({0xB0, 7, static_cast<uint8_t>(v * 10)});
  for (int call = 1; call <= 4; ++call) EXPECT_FALSE(MidiHandler::loopWork()) << "callback " << call;
  EXPECT_TRUE(host.take().empty());
  EXPECT_TRUE(MidiHandler::loopWork());
  EXPECT_EQ(host.take(), (std::vector<HostCall>{{'c', 0, 7, 90.0f / 127.0f, 15, 0}}));
  for (int call = 1; call <= 5; ++call) EXPECT_FALSE(MidiHandler::loopWork()) << "nothing pending";
}

TEST_F(MidiHandlerTest, AMappedSustainControllerDrivesItsParameterAndHoldsNothing) {
  MidiHandler::enableMapping(64, 7, 1);
  playAll({{0xB0, 64, 127}, {0x90, 60, 100}, {0x80, 60, 0}});
  EXPECT_EQ(handler.getNoteState(60, 0), MidiHandler::kNoteOff);
  EXPECT_TRUE(MidiHandler::loopWork());
  const std::vector<HostCall> calls = host.take();
  ASSERT_EQ(calls.size(), 3u);
  EXPECT_EQ(calls[2], (HostCall{'c', 0, 64, 1.0f, 7, 1}));
}

TEST_F(MidiHandlerTest, PitchWheelAppliesItsMostSignificantByte) {
  struct Case {
    uint8_t msb;
    float value;
  } cases[] = {{64, 0.5f}, {0, 0.0f}, {1, 0.0f}, {127, 1.0f}, {96, 95.0f / 126.0f}};
  for (const Case& c : cases) {
    play({0xE0, 0x55, c.msb});
    EXPECT_TRUE(MidiHandler::loopWork());
    EXPECT_EQ(host.take(), (std::vector<HostCall>{{'b', 0, 1, c.value, MidiHandler::kPitchBendParam, 0}}))
        << int(c.msb);
  }
  EXPECT_FALSE(MidiHandler::loopWork());
}

// A value that arrives while loopWork applies the previous one: reading the value, applying it and
// then clearing it lost the new value for good, and left its controller out of the queue with a
// value pending (dead until remapped). Taken by exchange, the new value is kept for the next
// period, the controller's as the bend's.
TEST_F(MidiHandlerTest, AValueArrivingWhileItsControllerIsAppliedIsNotLost) {
  MidiHandler::enableMapping(7, 15, 0);
  bool ccWritten = false, bendWritten = false;
  host.onController = [&] {
    if (!std::exchange(ccWritten, true)) play({0xB0, 7, 127});
  };
  host.onBend = [&] {
    if (!std::exchange(bendWritten, true)) play({0xE0, 0, 127});
  };
  play({0xB0, 7, 10});
  play({0xE0, 0, 10});
  EXPECT_TRUE(MidiHandler::loopWork());
  EXPECT_EQ(host.take(), (std::vector<HostCall>{{'b', 0, 1, 9.0f / 126.0f, MidiHandler::kPitchBendParam, 0},
                                                {'c', 0, 7, 10.0f / 127.0f, 15, 0}}));
  EXPECT_TRUE(MidiHandler::loopWork());
  EXPECT_EQ(host.take(),
            (std::vector<HostCall>{{'b', 0, 1, 1.0f, MidiHandler::kPitchBendParam, 0}, {'c', 0, 7, 1.0f, 15, 0}}));
  host.onController = nullptr;
  host.onBend = nullptr;
  play({0xB0, 7, 0});
  EXPECT_TRUE(MidiHandler::loopWork()) << "the controller is still alive";
}

// The Line 6 and Akai handlers are made after the system client already receives: making a
// handler must leave what another handler's input parked alone.
TEST_F(MidiHandlerTest, AValueParkedBeforeAnotherHandlerIsMadeIsStillApplied) {
  MidiHandler::enableMapping(7, 15, 0);
  play({0xB0, 7, 10});
  play({0xE0, 0, 127});
  {
    RecordingHost other;
    MidiHandler second(other);
  }
  EXPECT_TRUE(MidiHandler::loopWork());
  EXPECT_EQ(host.take(), (std::vector<HostCall>{{'b', 0, 1, 1.0f, MidiHandler::kPitchBendParam, 0},
                                                {'c', 0, 7, 10.0f / 127.0f, 15, 0}}));
}

// A stream of one controller while the main thread makes and ends other handlers: clearing the
// tables under a live input could leave the controller's value pending with no queue entry, after
// which it was never applied again.
TEST_F(MidiHandlerTest, MidiThreadsParkWhileHandlersAreMade) {
  MidiHandler::enableMapping(7, 15, 0);
  std::atomic<bool> streaming{true};
  std::thread midi([&] {
    for (int i = 0; i < 100000; ++i) play({0xB0, 7, static_cast<uint8_t>(i & 0x7F)});
    streaming.store(false);
  });
  RecordingHost other;
  while (streaming.load()) MidiHandler second(other);
  midi.join();
  MidiHandler::loopWork();
  host.take();
  play({0xB0, 7, 77});
  EXPECT_TRUE(MidiHandler::loopWork()) << "the controller is still alive";
  EXPECT_EQ(host.take(), (std::vector<HostCall>{{'c', 0, 7, 77.0f / 127.0f, 15, 0}}));
}

// A flood of controllers, each queued again while loopWork applies it: one period applies what was
// queued when it began, or the render callback could be held in the loop for as long as the flood.
TEST_F(MidiHandlerTest, APeriodAppliesOnlyWhatWasQueuedWhenItBegan) {
  MidiHandler::enableMapping(7, 15, 0);
  MidiHandler::enableMapping(8, 16, 0);
  int floods = 0;
  host.onController = [&] {
    if (++floods > 1000) return;
    play({0xB0, 7, static_cast<uint8_t>(floods % 128)});
    play({0xB0, 8, static_cast<uint8_t>(floods % 128)});
  };
  play({0xB0, 7, 1});
  play({0xB0, 8, 2});
  EXPECT_TRUE(MidiHandler::loopWork());
  EXPECT_EQ(host.take().size(), 2u);
  EXPECT_TRUE(MidiHandler::loopWork());
  EXPECT_EQ(host.take().size(), 2u) << "the two queued again wait for the next period";
  host.onController = nullptr;
}

TEST_F(MidiHandlerTest, AControllerUnmappedWhileParkedIsNotApplied) {
  MidiHandler::enableMapping(7, 15, 0);
  play({0xB0, 7, 10});
  MidiHandler::disableMapping(7);
  EXPECT_FALSE(MidiHandler::loopWork());
  EXPECT_TRUE(host.take().empty());
}

TEST(MidiHandlerLoopWork, WithoutHandlersNothingHappensAndTheCounterStays) {
  ASSERT_TRUE(MidiHandler::getAllHandler().empty());
  MidiHandler_LoopWork_Cycles.store(2);
  for (int i = 0; i < 5; ++i) EXPECT_FALSE(MidiHandler::loopWork());
  RecordingHost host;
  MidiHandler h(host);
  MidiHandler::addHandler(&h);
  MidiHandler::enableMapping(9, 1, 0);
  resetLoopWorkPeriod();
  MidiHandler_LoopWork_Cycles.store(2);
  h.inputMessage(BytesMsg{0xB0, 9, 1});
  EXPECT_FALSE(MidiHandler::loopWork());
  EXPECT_TRUE(MidiHandler::loopWork());
  MidiHandler::initializeMappings();
}

TEST_F(MidiHandlerTest, MappingTable) {
  MidiHandler::enableMapping(12, 68, 0);
  MidiHandler::enableMapping(12, 7, 1);  // a later mapping replaces the earlier one
  EXPECT_TRUE(MidiHandler::isMapped(12));
  EXPECT_EQ(MidiHandler::mappedParamIdx(12), 7);
  EXPECT_EQ(MidiHandler::mappedGroupIdx(12), 1);
  MidiHandler::enableMapping(200, 1, 0);  // no such controller
  EXPECT_FALSE(MidiHandler::isMapped(200));
  MidiHandler::disableMapping(12);
  EXPECT_FALSE(MidiHandler::isMapped(12));
  EXPECT_EQ(MidiHandler::mappedParamIdx(12), -1);
}

TEST_F(MidiHandlerTest, TheRegistryKnowsEveryHandlerUntilItGoes) {
  {
    RecordingHost other;
    MidiHandler second(other);
    MidiHandler::addHandler(&second);
    MidiHandler::addHandler(&second);  // once only
    EXPECT_EQ(MidiHandler::getAllHandler(), (std::vector<MidiHandler*>{&handler, &second}));
    second.inputMessage(BytesMsg{0x90, 50, 100});
    EXPECT_TRUE(MidiHandler::isKeyOn(50, 0));
  }
  EXPECT_EQ(MidiHandler::getAllHandler(), (std::vector<MidiHandler*>{&handler}));
  EXPECT_FALSE(MidiHandler::isKeyOn(50, 0));
}

}  // namespace
}  // namespace fenz::test
