// Parameters by address: stepping, the checked addresses, the MIDI-aware setters, and the decoder
// of parameter references.

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <limits>
#include <thread>
#include <vector>

#include "common/RenderThread.h"
#include "engine/perform/ArpParams.h"
#include "engine/synth/master/FZMasterParams.h"
#include "engine/synth/voice/FZSynthParams.h"
#include "host/rack/AudioParamRef.h"
#include "host/rack/RackTestKit.h"
#include "host/rack/TakeControlQueue.h"

namespace fenz::test {
namespace {

// Reaches parameters through the rack by parameter, group and instrument number, and checks how a
// group and parameter are packed into one float. Setters and steps change the value, flag it for
// the render thread and mark the sound edited. The MIDI-aware setters also feed a running take and
// MIDI out; on the render thread their changes pass through a queue that another thread drains
// into the take. Several tests write a value directly through the rig to prepare a state without
// going through those setters.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// ArpRepeat and ArpBeat: discrete, 4 and 5 steps.
struct StepCase {
  // The value is set to from, one step is taken in the given direction, and to is what must be
  // read back.
  int param;
  float from;
  int direction;
  float to;
};

TEST(RackStep, StepsDiscreteParametersAndMarksTheSoundEdited) {
  // The table below rests on five steps, which lie 1 / (5 - 1) = 0.25 apart.
  ASSERT_EQ(kArpParamSpecs[kArpBeat].steps, 5);
  // A step adds its distance to the value as it is and doesn't snap to the grid, so 0.7499 goes to
  // 0.9999. For 0.9997 the step is 0.9997 × 4 + 0.001 = 3.9998, cut to 3, so a step up is still
  // allowed; the sum 1.2497 is then limited to 1.
  const StepCase cases[] = {
      {kArpBeat, 0.75f, +1, 1.0f},       // the last step
      {kArpBeat, 1.0f, +1, 1.0f},        // at the end: stays
      {kArpBeat, 0.0f, -1, 0.0f},        // at the start: stays
      {kArpBeat, 0.5f, -1, 0.25f},       //
      {kArpBeat, 0.7499f, +1, 0.9999f},  // 0.7499 × 4 + 0.001 counts as step 3
      {kArpBeat, 0.9999f, +1, 0.9999f},  // and 0.9999 as step 4, the last
      {kArpBeat, 0.9997f, +1, 1.0f},     // step 3 by a hair: the step up stays within 1
      {kArpRepeat, 0.0f, +1, 1.0f / 3.0f}, {kArpRepeat, 1.0f, -1, 1.0f - 1.0f / 3.0f},
  };
  for (const StepCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "param " << c.param << " from " << c.from << " dir " << c.direction);
    RackRig rig;
    rig.param(2, c.param).value = c.from;
    // Cleared so that the edited mark seen below comes from the step.
    rig.synth().edited = false;
    if (c.direction > 0)
      rig.rack.incStepParamIdx(c.param, 2, 0);
    else
      rig.rack.decStepParamIdx(c.param, 2, 0);
    EXPECT_FLOAT_EQ(rig.rack.getParamIdx(c.param, 2, 0), c.to);
    // This holds for the rows at either end too: a step that changes nothing still marks the sound
    // edited.
    EXPECT_TRUE(rig.rack.isInEditForInstrument(0));
    // A changed value keeps the old one and is flagged for the render thread.
    if (c.to != c.from) {
      EXPECT_TRUE(rig.param(2, c.param).changed);
      EXPECT_FLOAT_EQ(rig.param(2, c.param).previousValue, c.from);
    }
  }
}

TEST(RackStepDeath, AContinuousParameterIsAProgrammingError) {
  RackRig rig;
  // EXPECT_DEATH runs the call in a child process and matches this text as a regular expression
  // against its error output, so the text has to follow the wording of the assertion.
  EXPECT_DEATH(rig.rack.incStepParamIdx(fzsynth::kSynthVolume, 0, 0), "discrete && steps > 1");
}

TEST(RackParams, SetterWritesThroughTheChangedFlagAndMarksEdited) {
  RackRig rig;
  // A reference to the live parameter, so the checks below see each later write.
  AudioParam& p = rig.param(0, fzsynth::kSynthVolume);
  const float before = p.value;
  rig.rack.setParamIdx(fzsynth::kSynthVolume, 0, 0.3f, 0);
  EXPECT_FLOAT_EQ(p.value, 0.3f);
  EXPECT_FLOAT_EQ(p.previousValue, before);
  EXPECT_TRUE(p.changed);
  EXPECT_TRUE(rig.rack.isInEditForInstrument(0));
  rig.render(256);
  EXPECT_FALSE(p.changed);  // seen during one block

  // Values outside 0..1 are limited to the nearer end.
  rig.rack.setParamIdx(fzsynth::kSynthVolume, 0, 1.7f, 0);
  EXPECT_FLOAT_EQ(p.value, 1.0f);
  rig.rack.setParamIdx(fzsynth::kSynthVolume, 0, -2.0f, 0);
  EXPECT_FLOAT_EQ(p.value, 0.0f);
  // NaN fails every comparison, so a plain range check could let it through to the sound.
  rig.rack.setParamIdx(fzsynth::kSynthVolume, 0, kNaN, 0);
  EXPECT_FLOAT_EQ(p.value, 0.0f);
}

struct Address {
  int p, g, i;
};

TEST(RackParams, OutOfRangeAddressesAreIgnored) {
  // The first index past each group (73, 16 and 11), a group past the last, negative numbers,
  // instruments that can't be addressed, and an index so large that any array access before the
  // range check would land far outside.
  const Address bad[] = {
      {73, 0, 0},  {-1, 0, 0}, {16, 1, 0}, {11, 2, 0}, {0, 3, 0},       {0, -1, 0},
      {300, 0, 0}, {0, 0, 3},  {0, 0, -1}, {0, 0, 1},  {1 << 30, 0, 0},
  };
  RackRig rig;
  // The program's text is compared again at the end, which catches a stray write to any parameter
  // it holds, not just to the ones addressed here.
  const std::string before = rig.rack.getCodingInstrument(0);
  rig.synth().edited = false;
  for (const Address& a : bad) {
    SCOPED_TRACE(testing::Message() << "p " << a.p << " g " << a.g << " i " << a.i);
    rig.rack.setParamIdx(a.p, a.g, 0.5f, a.i);
    rig.rack.setParamIdxMidiCC(a.p, a.g, 0.5f, a.i, 7, kSourceScreen);
    rig.rack.setParamIdxMidiPitchBend(a.p, a.g, 0.5f, a.i, true, kSourceScreen);
    rig.rack.incStepParamIdx(a.p, a.g, a.i);
    rig.rack.decStepParamIdx(a.p, a.g, a.i);
    // Reads answer with neutral values: 0, false, an empty string or the default display function.
    // The caller never gets a null name or function pointer.
    EXPECT_EQ(rig.rack.getParamIdx(a.p, a.g, a.i), 0.0f);
    EXPECT_EQ(rig.rack.getLastLoadedParamIdx(a.p, a.g, a.i), 0.0f);
    EXPECT_EQ(rig.rack.getDefaultValueParamIdx(a.p, a.g, a.i), 0.0f);
    EXPECT_EQ(rig.rack.getStepsParamIdx(a.p, a.g, a.i), 0);
    EXPECT_FALSE(rig.rack.isDiscreteParamIdx(a.p, a.g, a.i));
    EXPECT_STREQ(rig.rack.getNameParamIdx(a.p, a.g, a.i), "");
    EXPECT_STREQ(rig.rack.getDisplayNameParamIdx(a.p, a.g, a.i), "");
    EXPECT_EQ(rig.rack.getDisplayFunctionParamIdx(a.p, a.g, a.i), &AudioParamDefaultDisplayFunction);
    // The array is left uninitialised, so the zeros checked below must have been written by these
    // calls.
    unsigned char keys[AudioRack::kKeyMapKeys];
    rig.rack.getLastEditsKeyMap(keys, a.p, a.g, a.i);
    rig.rack.getKeyMap(keys, a.p, a.g, 0, a.i);
    for (unsigned char k : keys) EXPECT_EQ(k, 0);
  }
  // Nor do program numbers outside the bank reach anything.
  rig.rack.selectProgram(224, 0);
  rig.rack.selectProgram(-1, 0);
  rig.rack.saveEditsToBank(224, "x", 0);
  EXPECT_EQ(rig.rack.getProgramTitle(224, 0), "");
  EXPECT_EQ(rig.rack.getProgramCoding(-1, 0), "");
  EXPECT_EQ(rig.rack.getProgramCountForInstrument(5), 0);
  EXPECT_EQ(rig.rack.getCodingInstrument(0), before);
  EXPECT_FALSE(rig.rack.isInEditForInstrument(0));
  // Screen input is echoed for a valid address, so silence here shows that the address is checked
  // before anything is sent.
  EXPECT_TRUE(rig.midi.take().empty());
}

TEST(RackParams, MetadataComesFromTheGroupTables) {
  RackRig rig;
  EXPECT_STREQ(rig.rack.getNameParamIdx(kArpBeat, 2, 0), "ArpBeat");
  EXPECT_EQ(rig.rack.getStepsParamIdx(kArpBeat, 2, 0), 5);
  EXPECT_TRUE(rig.rack.isDiscreteParamIdx(kArpBeat, 2, 0));
  EXPECT_EQ(rig.rack.getDisplayFunctionParamIdx(kArpBeat, 2, 0), &ArpBeatDisplayFunction);
  EXPECT_FLOAT_EQ(rig.rack.getDefaultValueParamIdx(kArpBpm, 2, 0), kArpParamDefaults[kArpBpm]);
  EXPECT_FALSE(rig.rack.isDiscreteParamIdx(fzsynth::kSynthVolume, 0, 0));
  EXPECT_EQ(rig.rack.getProgramCountForInstrument(0), 224);
}

TEST(RackParams, LastLoadedValueIsTheStoredProgramsBeforeEdits) {
  RackRig rig;
  // Written into the bank itself before the program is selected, so it counts as the stored value
  // and not as an edit.
  rig.synth().getBank()->program(5).group(0).param(fzsynth::kSynthVolume).value = 0.125f;
  rig.rack.selectProgram(5, 0);
  rig.rack.setParamIdx(fzsynth::kSynthVolume, 0, 0.9f, 0);
  EXPECT_FLOAT_EQ(rig.rack.getParamIdx(fzsynth::kSynthVolume, 0, 0), 0.9f);
  // The edit to 0.9 touches only the sound being played; the stored 0.125 stays available for
  // comparison.
  EXPECT_FLOAT_EQ(rig.rack.getLastLoadedParamIdx(fzsynth::kSynthVolume, 0, 0), 0.125f);
}

// ---------------------------------------------------------------- the MIDI-aware setters

TEST(RackParams, ControllerAndBendAreRecordedWhateverTheSourceAndEchoedByTheRule) {
  RackRig rig;
  rig.setClock(1000);
  rig.rack.seqStartRecord(0, rig.takePart());
  // 640 samples after the start: the take stores 1640 - 1000 = 640, while MIDI out gets the clock
  // itself, 1640.
  rig.setClock(1640);
  rig.rack.setParamIdxMidiCC(fzsynth::kExpression, 0, 0.4f, 0, 11, kSourceReplay);       // recorded, not echoed
  rig.rack.setParamIdxMidiPitchBend(fzsynth::kPitch, 0, 0.5f, 0, true, kSourceScreen);   // bend 0, sent
  // The false holds back only the sending. The parameter is still set and the bend still recorded.
  rig.rack.setParamIdxMidiPitchBend(fzsynth::kPitch, 0, 1.0f, 0, false, kSourceScreen);  // not sent
  rig.rack.seqStopRecord();
  rig.rack.setParamIdxMidiCC(fzsynth::kExpression, 0, 0.6f, 0, 11, kSourceScreen);  // after the take

  // Two of the four changes go out. The controller from replay is stopped by the echo rule and the
  // second bend by its flag.
  EXPECT_EQ(rig.midi.take(), (std::vector<MidiCall>{{'p', 1640, 0, 0.0f}, {'c', 1640, 11, 0.6f}}));
  const std::vector<const SeqEvent*> take = rig.takeEvents();
  // The change made after seqStopRecord reached MIDI out and the parameter, but not the take.
  ASSERT_EQ(take.size(), 3u);
  EXPECT_EQ(take[0]->type, kSeqController);
  EXPECT_EQ(take[0]->controller, 11);
  EXPECT_FLOAT_EQ(take[0]->value, 0.4f);
  EXPECT_EQ(take[0]->time, 640);
  EXPECT_EQ(take[0]->group, 0);
  EXPECT_EQ(take[0]->param, fzsynth::kExpression);
  EXPECT_EQ(take[1]->type, kSeqPitchBend);
  // Bends are stored rescaled to -1..1: 0.5 becomes 0 and 1.0 stays 1.
  EXPECT_FLOAT_EQ(take[1]->value, 0.0f);
  EXPECT_EQ(take[2]->type, kSeqPitchBend);
  EXPECT_FLOAT_EQ(take[2]->value, 1.0f);
  EXPECT_FLOAT_EQ(rig.rack.getParamIdx(fzsynth::kExpression, 0, 0), 0.6f);
}

// The loop-work hook applies MIDI controllers on the render thread while a take records: the
// changes reach the take without an allocation there (the guard aborts on one), while the take
// still records, and in time order.
TEST(RackThreads, ControllersAppliedOnTheRenderThreadReachTheTake) {
  RackRig rig;
  rig.setClock(1000);
  rig.rack.seqStartRecord(0, rig.takePart());
  for (int k = 0; k < 3; ++k) {
    rig.setClock(1064 + 64 * k);
    // Makes this thread count as the render thread until the end of the loop body, so both setters
    // below run under the allocation guard and have to queue their changes.
    fenz::RenderScope render;
    rig.rack.setParamIdxMidiCC(fzsynth::kExpression, 0, 0.25f * static_cast<float>(k + 1), 0, 11, kSourceMidi);
    rig.rack.setParamIdxMidiPitchBend(fzsynth::kPitch, 0, 1.0f, 0, true, kSourceMidi);
  }
  // The drain thread adds them while the take runs.
  const auto countEvents = [&] {
    // The drain thread may be adding to the part at this moment, so it's read under the engine's
    // lock.
    std::lock_guard<std::mutex> g(rig.engineLock);
    return rig.takeEvents().size();
  };
  // The wait is bounded: if the drain never delivers, the test fails after five seconds instead of
  // hanging.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (countEvents() < 6u && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  // Checked before the stop, so the events must have arrived while the take was running.
  EXPECT_EQ(countEvents(), 6u);
  rig.rack.seqStopRecord();

  const std::vector<const SeqEvent*> take = rig.takeEvents();
  ASSERT_EQ(take.size(), 6u);
  for (int k = 0; k < 3; ++k) {
    // Each pass queued a controller and then a bend at the same time, so controllers sit at even
    // places and bends at odd ones. Equal times must keep the order of the calls.
    const SeqEvent* cc = take[static_cast<size_t>(2 * k)];
    const SeqEvent* bend = take[static_cast<size_t>(2 * k + 1)];
    EXPECT_EQ(cc->type, kSeqController);
    EXPECT_EQ(cc->controller, 11);
    EXPECT_FLOAT_EQ(cc->value, 0.25f * static_cast<float>(k + 1));
    // The clock stood at 1064, 1128 and 1192 and the take began at 1000, which gives 64, 128 and
    // 192.
    EXPECT_EQ(cc->time, 64 + 64 * k);
    EXPECT_EQ(cc->param, fzsynth::kExpression);
    EXPECT_EQ(bend->type, kSeqPitchBend);
    EXPECT_FLOAT_EQ(bend->value, 1.0f);
    EXPECT_EQ(bend->time, 64 + 64 * k);
  }
}

// A change queued just as its take ended (after the last drain) is dropped by the next take's
// drain, never added to the next take's part.
TEST(TakeControlQueue, DropsChangesOfAnotherTake) {
  std::vector<fenz::TakeControlQueue::Change> added;
  // The callback refers to added, which is declared first and so outlives the queue.
  fenz::TakeControlQueue q([&](const fenz::TakeControlQueue::Change& c) { added.push_back(c); });
  // The number before the final flag is the take: this change belongs to take 1, the next to take
  // 2.
  EXPECT_TRUE(q.push({10, nullptr, 0.5f, 7, 0, 15, 1, false}));
  EXPECT_TRUE(q.push({20, nullptr, 0.5f, 7, 0, 15, 2, false}));
  // Both entries leave the queue, but only the one of take 2 reaches the callback.
  q.flush(2);
  ASSERT_EQ(added.size(), 1u);
  EXPECT_EQ(added[0].pos, 20);
  EXPECT_EQ(added[0].take, 2u);

  // Exactly kCapacity entries fit only because the flush also removed the change of the old take.
  for (size_t i = 0; i < fenz::TakeControlQueue::kCapacity; ++i) q.push({0, nullptr, 0.0f, 1, 0, 0, 3, false});
  EXPECT_FALSE(q.push({0, nullptr, 0.0f, 1, 0, 0, 3, false})) << "a full queue refuses";
  // One drop in total, so none of the pushes that filled the queue was refused. Reading the count
  // resets it, as the next line shows.
  EXPECT_EQ(q.takeDropped(), 1u);
  EXPECT_EQ(q.takeDropped(), 0u);
}

// ---------------------------------------------------------------- parameter references

TEST(ParamRef, EveryNameableParameterRoundTrips) {
  // The real sizes of both groups, so a group that outgrows the encoding fails here.
  const int counts[] = {fzsynth::kNumParams, fzmaster::kNumParams};
  for (int g = 0; g < 2; ++g) {
    for (int p = 0; p < counts[g]; ++p) {
      const std::optional<float> v = AudioParamRefEncode(g, p);
      ASSERT_TRUE(v.has_value());
      EXPECT_EQ(AudioParamRefDecode(*v, counts, 2), (AudioParamRef{g, p})) << "group " << g << " param " << p;
    }
  }
}

struct RefCase {
  float value;
  std::optional<AudioParamRef> want;
};

TEST(ParamRef, DecodesOnlyIntoParametersThatExist) {
  const int counts[] = {73, 16};
  // A reference is group × 0.5 + parameter / 1000. So 0.515 is group 1, parameter 15, and 0.0676
  // is 67.6, which rounds to parameter 68 of group 0.
  const RefCase cases[] = {
      {0.0f, AudioParamRef{0, 0}},
      {0.072f, AudioParamRef{0, 72}},
      {0.073f, std::nullopt},  // one past group 0
      {0.3f, std::nullopt},    // would be parameter 300 of 73
      {0.4999f, std::nullopt},
      {0.5f, AudioParamRef{1, 0}},
      {0.515f, AudioParamRef{1, 15}},
      {0.516f, std::nullopt},  // one past group 1
      {0.9f, std::nullopt},
      {1.0f, std::nullopt},
      {-0.001f, std::nullopt},
      {1.5f, std::nullopt},
      {kNaN, std::nullopt},
      {std::numeric_limits<float>::infinity(), std::nullopt},
      {0.0674f, AudioParamRef{0, 67}},  // rounds to the nearest
      {0.0676f, AudioParamRef{0, 68}},
  };
  for (const RefCase& c : cases) EXPECT_EQ(AudioParamRefDecode(c.value, counts, 2), c.want) << "value " << c.value;
  // The group count limits the result as well: 0.5 names group 1, which doesn't exist when only
  // one group is given.
  EXPECT_EQ(AudioParamRefDecode(0.5f, counts, 1), std::nullopt);  // a program without group 1
  EXPECT_EQ(AudioParamRefEncode(2, 0), std::nullopt);
  // Parameter 500 of group 0 would encode to 0.5, the same value as parameter 0 of group 1, so it
  // has to be refused.
  EXPECT_EQ(AudioParamRefEncode(0, 500), std::nullopt);
  EXPECT_EQ(AudioParamRefEncode(1, -1), std::nullopt);
}

TEST(ParamRef, TheRackDecodesAgainstTheInstrumentsGroups) {
  RackRig rig;
  EXPECT_EQ(rig.rack.decodeParamRef(0.3f, 0), std::nullopt);
  // 0.065 × 1000 = 65, the index of kExpression.
  EXPECT_EQ(rig.rack.decodeParamRef(0.065f, 0), (AudioParamRef{0, fzsynth::kExpression}));
  EXPECT_EQ(rig.rack.decodeParamRef(0.503f, 0), (AudioParamRef{1, 3}));
  // An instrument the rack doesn't have gives no target, even though the value itself would name a
  // parameter.
  EXPECT_EQ(rig.rack.decodeParamRef(0.1f, 4), std::nullopt);
  // A stored wheel target that points nowhere sets nothing.
  rig.param(0, fzsynth::kWheelParam).value = 0.3f;
  const std::optional<AudioParamRef> target = rig.rack.decodeParamRef(rig.param(0, fzsynth::kWheelParam).value, 0);
  EXPECT_FALSE(target.has_value());
}

}  // namespace
}  // namespace fenz::test
