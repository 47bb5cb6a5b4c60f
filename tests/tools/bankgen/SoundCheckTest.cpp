// The sound check on a tiny bank: a centred square passes, a narrow pulse (whose offset is 2 PW - 1
// of its level) is named for its offset, and a copy of a program is checked once. The limits a
// report can break, one case each.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "SoundCheck.h"
#include "engine/perform/ArpParams.h"
#include "engine/synth/instrument/FZInstrument.h"

using namespace fenz::soundcheck;

namespace {

struct FixtureBank {
  FixtureBank() : holder(1, 44100.0f, 2, 256, 64, &clock, &waves, AudioArpeggiatorInitParams) {
    EXPECT_TRUE(waves.loadFromDir(waveResourceDir(FENZ_RESOURCE_DIR)).ok());
    declared = holder.getBank()->load((std::string(FENZ_FIXTURE_DIR) + "/bank/sound_check.txt").c_str(), 0);
  }
  WaveStore waves;
  AudioTime clock;
  FZInstrument holder;
  int declared = 0;
};

bool mentions(const std::vector<std::string>& faults, const std::string& what) {
  for (const std::string& f : faults)
    if (f.find(what) != std::string::npos) return true;
  return false;
}

}  // namespace

TEST(SoundCheck, ANarrowPulseFailsForItsOffsetAndACentredSquarePasses) {
  FixtureBank b;
  ASSERT_EQ(b.declared, 3);
  const std::vector<int> programs = distinctPrograms(*b.holder.getBank(), b.declared);
  ASSERT_EQ(programs, (std::vector<int>{0, 1}));  // the third is the first under another name

  const SoundLimits limits;
  std::vector<SoundReport> reports = measurePrograms(b.waves, *b.holder.getBank(), programs, CheckPlan{}, limits, 2);
  placeAgainstMedian(reports);
  ASSERT_EQ(reports.size(), 2u);
  const SoundReport& square = reports[0];
  const SoundReport& narrow = reports[1];
  EXPECT_EQ(square.name, "Centred Square");
  EXPECT_EQ(narrow.name, "Narrow Pulse");

  EXPECT_TRUE(judge(square, limits).empty()) << testing::PrintToString(judge(square, limits));
  EXPECT_NEAR(square.pitch.hz, 261.63, 1.0);
  EXPECT_GT(square.tailSeconds, 0.0);

  // Four notes of a pulse offset by 2 * 0.15 - 1 add up on the chord.
  EXPECT_LT(narrow.offsetNote, -0.02);
  EXPECT_LT(narrow.offsetChord, 3.0 * narrow.offsetNote);
  const std::vector<std::string> faults = judge(narrow, limits);
  EXPECT_TRUE(mentions(faults, "on C4")) << testing::PrintToString(faults);
  EXPECT_TRUE(mentions(faults, "on the chord")) << testing::PrintToString(faults);
  EXPECT_FALSE(mentions(faults, "cents"));
}

TEST(SoundCheck, EachLimitNamesTheSoundThatBreaksIt) {
  SoundReport good;
  good.level = 0.1;
  good.peak = 0.6;
  good.pitch = {261.63, 0.99};
  good.tailSeconds = 1.0;
  const SoundLimits limits;
  ASSERT_TRUE(judge(good, limits).empty());

  struct Case {
    const char* fault;
    void (*spoil)(SoundReport&);
  };
  const Case cases[] = {
      {"offset +0.020 on C4", [](SoundReport& r) { r.offsetNote = 0.02; }},
      {"offset -0.015 on the chord", [](SoundReport& r) { r.offsetChord = -0.015; }},
      {"offset +0.064 on C2", [](SoundReport& r) { r.offsetLow = 0.064; }},
      {"offset -0.011 on C6", [](SoundReport& r) { r.offsetHigh = -0.011; }},
      {"level -12.0 dB from the median", [](SoundReport& r) { r.dbFromMedian = -12.0; }},
      {"level +9.5 dB from the median", [](SoundReport& r) { r.dbFromMedian = 9.5; }},
      {"clips", [](SoundReport& r) { r.peak = 0.999; }},
      {"+40 cents from a C", [](SoundReport& r) { r.cents = 40.0; }},
      {"still sounding", [](SoundReport& r) { r.tailSeconds = -1.0; }},
      {"rings 9.0 s", [](SoundReport& r) { r.tailSeconds = 9.0; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fault);
    SoundReport r = good;
    c.spoil(r);
    const std::vector<std::string> faults = judge(r, limits);
    ASSERT_EQ(faults.size(), 1u) << testing::PrintToString(faults);
    EXPECT_NE(faults[0].find(c.fault), std::string::npos) << faults[0];
  }
  // A sound without a steady pitch is never out of tune.
  SoundReport unpitched = good;
  unpitched.pitch = {};
  unpitched.cents = 300.0;
  EXPECT_TRUE(judge(unpitched, limits).empty());
}
