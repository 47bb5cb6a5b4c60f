#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>

#include "common/FenzLog.h"
#include "engine/sequencer/SeqPools.h"
#include "host/sequencer/FrontEndTestKit.h"
#include "host/sequencer/SequencerPoolSizes.h"
#include "support/TempDir.h"

namespace {

constexpr uint64_t kMiB = uint64_t{1} << 20;

// The event pool follows the physical memory in whole MiB (truncated): more than 500 MiB,
// more than 220 MiB, or less.
TEST(SequencerPoolSizes, EventsByPhysicalMemory) {
  struct Case {
    uint64_t bytes;
    int events;
  };
  const Case cases[] = {
      {0, 50000},
      {128 * kMiB, 50000},
      {220 * kMiB, 50000},
      {221 * kMiB - 1, 50000},  // 220 whole MiB
      {221 * kMiB, 250000},
      {500 * kMiB, 250000},
      {501 * kMiB - 1, 250000},
      {501 * kMiB, 500000},
      {uint64_t{64} << 30, 500000},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(sequencerPoolSizes(c.bytes), (SequencerPoolSizes{128, 512, c.events})) << c.bytes << " bytes";
  }
}

TEST(SequencerPoolSizes, ThisMachineReportsItsMemory) {
  EXPECT_GT(physicalMemoryBytes(), 64 * kMiB);
}

std::atomic<int> probeCalls{0};
uint64_t probe300MiB() {
  ++probeCalls;
  return 300 * kMiB;
}

// The first front end of the process makes the pools from the memory it finds and logs their
// sizes; later ones neither ask again nor change them. (ctest runs each test in a process of its
// own, where this test makes the pools; run with the whole binary, an earlier test may have.)
TEST(SequencerPoolSizes, MadeOnceByTheFirstFrontEnd) {
  fenz::test::TempDir dir;
  const bool fresh = !SeqPools::ready();
  if (fresh) {
    ASSERT_TRUE(FenzLogStart(dir.path().c_str(), false));
  }
  {
    fenz::test::EngineRig rig;
    AudioSequencer first(&rig.engine, rig.lock, probe300MiB);
    AudioSequencer second(&rig.engine, rig.lock, probe300MiB);
  }
  EXPECT_LE(probeCalls.load(), 1);
  ASSERT_TRUE(SeqPools::ready());
  const SequencerPoolSizes made = AudioSequencer::poolSizes();
  EXPECT_EQ(made.tracks, 128);
  EXPECT_EQ(made.parts, 512);
  if (fresh) {
    EXPECT_EQ(probeCalls.load(), 1);
    EXPECT_EQ(made.events, 250000);
    FenzLogFlush();
    const auto tail = FenzLogReadTail();
    ASSERT_TRUE(tail.has_value());
    EXPECT_NE(tail->find(": Sequencer Pool: tracks 128 parts 512 events 250000\n"), std::string::npos) << *tail;
    FenzLogShutdown();
  }
}

}  // namespace
