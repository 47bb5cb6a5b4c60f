// The load governor, on a clock the test drives: when it measures, what it decides at each load,
// and what the render callback does with that (the voice limit and the quality of one callback).

#include <gtest/gtest.h>

#include <vector>

#include "host/audio/HostAudioTestKit.h"
#include "host/audio/LoadGovernor.h"

namespace fenz::test {
namespace {

// Each measurement spans one second of wall time in which the process used `load` seconds of CPU.
class ScriptedClock final : public LoadClock {
 public:
  explicit ScriptedClock(std::vector<double> loads_) : loads(std::move(loads_)) {}
  LoadStamps read() override {
    if (reads > 0) {
      const double load = static_cast<size_t>(reads - 1) < loads.size() ? loads[static_cast<size_t>(reads - 1)] : 0.0;
      cpuMicros += static_cast<long>(load * 1000000.0 + 0.5);
    }
    ++reads;
    LoadStamps s;
    s.wall.tv_sec = 1000 + reads;  // one second per reading
    s.wall.tv_usec = 250000;
    s.cpu.tv_sec = cpuMicros / 1000000;
    s.cpu.tv_usec = cpuMicros % 1000000;
    return s;
  }
  std::vector<double> loads;
  int reads = 0;
  long cpuMicros = 3000000;
};

using Action = LoadGovernor::Action;

TEST(LoadGovernor, MeasuresOnTheFifthCallbackAfterTheFirstAndEveryFifthThen) {
  ScriptedClock clock({0.1, 0.1, 0.1});
  LoadGovernor g(&clock);
  std::vector<int> readsAfter;
  for (int call = 1; call <= 16; ++call) {
    g.tick();
    readsAfter.push_back(clock.reads);
  }
  EXPECT_EQ(readsAfter, (std::vector<int>{1, 1, 1, 1, 1, 2, 2, 2, 2, 2, 3, 3, 3, 3, 3, 4}));
  EXPECT_DOUBLE_EQ(g.lastLoad(), 0.1);
}

TEST(LoadGovernor, CutsAbove65PercentAndRestoresBelow50) {
  struct Case {
    std::vector<double> loads;
    std::vector<Action> actions;
    std::vector<int> reduced;
  };
  const Case cases[] = {
      // Cut, counted twice more while cut, then restored.
      {{0.7, 0.6, 0.55, 0.45}, {Action::Cut, Action::None, Action::None, Action::Restore}, {1, 2, 3, 0}},
      // Exactly 0.65 does not cut; exactly 0.5 does not restore.
      {{0.65, 0.66, 0.5, 0.49}, {Action::None, Action::Cut, Action::None, Action::Restore}, {0, 1, 2, 0}},
      {{0.2, 0.9, 0.1, 0.9}, {Action::None, Action::Cut, Action::Restore, Action::Cut}, {0, 1, 0, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "loads from " << c.loads[0]);
    ScriptedClock clock(c.loads);
    LoadGovernor g(&clock);
    g.tick();  // the first callback only takes the stamps
    for (size_t m = 0; m < c.loads.size(); ++m) {
      for (int i = 0; i < LoadGovernor::kCycle - 1; ++i) ASSERT_EQ(g.tick(), Action::None);
      EXPECT_EQ(g.tick(), c.actions[m]) << "measurement " << m;
      EXPECT_EQ(g.reducedCounter(), c.reduced[m]) << "measurement " << m;
    }
  }
}

TEST(LoadGovernor, KeepsTheLimitItCutAndPutsItBack) {
  ScriptedClock clock({});
  LoadGovernor g(&clock);
  EXPECT_EQ(g.voiceLimitAfter(Action::None, 8), 8);
  EXPECT_EQ(g.voiceLimitAfter(Action::Cut, 6), 4);
  EXPECT_EQ(g.voiceLimitAfter(Action::None, 4), 4);
  EXPECT_EQ(g.voiceLimitAfter(Action::Restore, 4), 6);
  EXPECT_EQ(LoadGovernor::quality(Action::Cut), 4);
  EXPECT_EQ(LoadGovernor::quality(Action::None), 10);
  EXPECT_EQ(LoadGovernor::quality(Action::Restore), 10);
}

TEST(LoadGovernor, AClockThatStandsStillMeasuresNothing) {
  class Frozen final : public LoadClock {
    LoadStamps read() override {
      LoadStamps s;
      s.cpu.tv_sec = ++n;  // CPU moves, wall time does not
      return s;
    }
    int n = 0;
  } frozen;
  LoadGovernor g(&frozen);
  for (int i = 0; i < 50; ++i) EXPECT_EQ(g.tick(), Action::None);
  EXPECT_EQ(g.reducedCounter(), 0);
}

TEST(LoadGovernor, SystemClockMovesForward) {
  SystemLoadClock c;
  const LoadStamps a = c.read();
  volatile double burn = 0;
  for (int i = 0; i < 2000000; ++i) burn = burn + i * 0.5;
  const LoadStamps b = c.read();
  EXPECT_TRUE(b.wall.tv_sec > a.wall.tv_sec || (b.wall.tv_sec == a.wall.tv_sec && b.wall.tv_usec >= a.wall.tv_usec));
  EXPECT_TRUE(b.cpu.tv_sec > a.cpu.tv_sec || (b.cpu.tv_sec == a.cpu.tv_sec && b.cpu.tv_usec >= a.cpu.tv_usec));
}

// Through the render callback: the sixth callback measures 0.7 and cuts the engine to 4 voices,
// rendering that one callback at quality 4; three measurements later the limit comes back.
TEST(LoadGovernor, RenderCallbackAppliesTheDecisions) {
  ScriptedClock clock({0.7, 0.6, 0.55, 0.45});
  RigOptions o;
  o.loadControl = true;
  o.clock = &clock;
  HostRig rig(o);
  rig.engine->setMaxVoicesActive(10);

  std::vector<int> limits, qualities;
  for (int call = 1; call <= 21; ++call) {
    const int before = rig.synth.blockCount;
    rig.step(512);  // two blocks per callback
    limits.push_back(rig.engine->getMaxVoicesActive());
    ASSERT_EQ(rig.synth.blockCount - before, 2);
    ASSERT_EQ(rig.synth.blocks[static_cast<size_t>(before)].quality,
              rig.synth.blocks[static_cast<size_t>(before + 1)].quality);
    qualities.push_back(rig.synth.blocks[static_cast<size_t>(before)].quality);
  }
  std::vector<int> wantLimits(21, 10), wantQualities(21, 10);
  for (int call = 6; call < 21; ++call) wantLimits[static_cast<size_t>(call - 1)] = 4;
  wantQualities[5] = 4;
  wantLimits[20] = 10;  // callback 21: the fourth measurement, 0.45, restores
  EXPECT_EQ(limits, wantLimits);
  EXPECT_EQ(qualities, wantQualities);
  EXPECT_EQ(rig.manager->governor().savedVoiceLimit(), 10);
}

}  // namespace
}  // namespace fenz::test
