/*
 * Checks the functions that size the synthesizer to its machine: a machine name and an optional
 * measurement give a speed, speed and name give the device limits, and the memory size gives the
 * tape length. The tables place their cases on both sides of each threshold.
 */
#include <gtest/gtest.h>

#include "app/DeviceClass.h"

namespace {

using namespace fenz;

TEST(DeviceClass, TheSpeedComesFromTheMachineNameOrTheProbe) {
  struct Case {
    const char* machine;
    std::optional<uint64_t> measured;
    unsigned speed;
  } cases[] = {
      {"iPhone3,1", 412, 1000},  // named machines are not measured
      {"iPad2,1", std::nullopt, 1000},
      {"x86_64", 600, 600},
      {"x86_64", 599, 599},
      {"x86_64", 3600, 3600},
      {"x86_64", std::nullopt, 1000},  // unknown: a virtual machine or a container
      {"x86_64", 0, 1000},
      {"iPhone2,1", 412, 412},
  };
  // A measurement of 0 counts like a missing one and gives 1000, while iPhone2,1 keeps its
  // measured 412.
  for (const Case& c : cases) EXPECT_EQ(cpuSpeedFor(c.machine, c.measured), c.speed) << c.machine;
}

// The limits change between 999 and 1000 and between 529 and 530; 599 and 600 give the same row.
// At speed 1000 the name matters too: iPad1,1 gets 8 voices where x86_64 gets 10.
TEST(DeviceClass, TheDeviceTable) {
  struct Case {
    unsigned speed;
    const char* machine;
    DeviceClass want;
  } cases[] = {
      {1000, "iPad1,1", {8, 64, false, 1, 4}}, {1000, "x86_64", {10, 64, false, 1, 4}},
      {3600, "x86_64", {10, 64, false, 1, 4}}, {999, "x86_64", {6, 256, true, 5, 4}},
      {600, "x86_64", {6, 256, true, 5, 4}},   {599, "x86_64", {6, 256, true, 5, 4}},
      {530, "x86_64", {6, 256, true, 5, 4}},   {529, "x86_64", {4, 256, false, 5, 2}},
      {0, "x86_64", {4, 256, false, 5, 2}},
  };
  for (const Case& c : cases) {
    const DeviceClass got = deviceClassFor(c.speed, c.machine);
    EXPECT_EQ(got.maxVoicesActive, c.want.maxVoicesActive) << c.speed << " " << c.machine;
    EXPECT_EQ(got.eventRaster, c.want.eventRaster) << c.speed;
    EXPECT_EQ(got.loadControl, c.want.loadControl) << c.speed;
    EXPECT_EQ(got.loopWorkCycles, c.want.loopWorkCycles) << c.speed;
    EXPECT_EQ(got.voicesInRelease, c.want.voicesInRelease) << c.speed;
  }
}

TEST(DeviceClass, MemoryGivesTheTapeCapacity) {
  // Bytes become whole millions, rounded down: 149999999 gives 149, which stays below the 150 step
  // and so gets 30 seconds instead of 60.
  EXPECT_EQ(memSizeFor(149999999u), 149u);
  EXPECT_EQ(tapeSecondsFor(memSizeFor(149999999u)), 30.0f);
  EXPECT_EQ(tapeSecondsFor(memSizeFor(150000000u)), 60.0f);
  EXPECT_EQ(tapeSecondsFor(memSizeFor(499999999u)), 60.0f);
  EXPECT_EQ(tapeSecondsFor(memSizeFor(500000000u)), 120.0f);
  EXPECT_EQ(tapeSecondsFor(memSizeFor(uint64_t{64} << 30)), 120.0f);
}

}  // namespace
