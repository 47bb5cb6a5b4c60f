/*
 * Checks how the device probe combines its sources: file texts, uname and the memory size, each
 * supplied through a reader. Most tests plug in a made-up machine and remove or spoil sources to
 * see which one the probe turns to next; the last asks the real machine. A missing source leaves
 * its field empty, unknown or filled from a fallback, and the probe still returns.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "platform/device/DeviceProbe.h"

namespace {

using fenz::DeviceInfo;
using fenz::DeviceReaders;

// A machine made of files: any path not in the map does not exist.
struct FakeMachine {
  std::map<std::string, std::string> files;
  std::optional<fenz::UnameInfo> uname = fenz::UnameInfo{"x86_64", "6.1.0-18-amd64"};
  std::optional<uint64_t> memory = 8'000'000'000ull;

  // The readers point back to this machine and look things up when called, so it must outlive
  // them.
  DeviceReaders readers() const {
    return {[this](const std::string& path) -> std::optional<std::string> {
              const auto it = files.find(path);
              // The explicit optional gives both branches a common type; nullopt and a plain
              // string have none.
              return it == files.end() ? std::nullopt : std::optional<std::string>(it->second);
            },
            [this] { return uname; }, [this] { return memory; }};
  }
};

constexpr char kCpuinfo[] = "processor\t: 0\ncpu MHz\t\t: 1197.000\n";

TEST(DeviceProbe, MaximumClockComesFirst) {
  FakeMachine m;
  m.files[fenz::kCpufreqMaxPath] = "3400000\n";
  m.files[fenz::kCpuinfoPath] = kCpuinfo;  // throttled at the moment
  m.files[fenz::kOsReleasePath] = "PRETTY_NAME=\"Debian GNU/Linux 12 (bookworm)\"\n";
  const DeviceInfo d = fenz::probeDevice(m.readers());
  EXPECT_EQ(d.machine, "x86_64");
  EXPECT_EQ(d.kernelRelease, "6.1.0-18-amd64");
  EXPECT_EQ(d.osRelease, "Debian GNU/Linux 12 (bookworm)");
  EXPECT_EQ(d.cpuSpeedMHz, 3400u);
  EXPECT_EQ(d.memoryBytes, 8'000'000'000ull);
}

TEST(DeviceProbe, WithoutCpufreqTheCurrentClockServes) {
  FakeMachine m;
  m.files[fenz::kCpuinfoPath] = kCpuinfo;
  EXPECT_EQ(fenz::probeDevice(m.readers()).cpuSpeedMHz, 1197u);
  // A file that exists but does not parse counts like a missing one, so the cpuinfo clock is used
  // again.
  m.files[fenz::kCpufreqMaxPath] = "garbage";
  EXPECT_EQ(fenz::probeDevice(m.readers()).cpuSpeedMHz, 1197u);
}

TEST(DeviceProbe, WhatNothingTellsIsUnknown) {
  FakeMachine m;
  m.files[fenz::kCpuinfoPath] = "processor\t: 0\nBogoMIPS\t: 108.00\n";
  m.uname.reset();
  // A reader that answers 0 bytes must also end up as unknown.
  m.memory = 0;
  const DeviceInfo d = fenz::probeDevice(m.readers());
  EXPECT_EQ(d.cpuSpeedMHz, std::nullopt);
  EXPECT_EQ(d.memoryBytes, std::nullopt);
  EXPECT_EQ(d.machine, "");
  // Without uname there is no release to append, so the bare name remains.
  EXPECT_EQ(d.osRelease, "Linux");
  EXPECT_EQ(fenz::probeDevice(DeviceReaders{}).cpuSpeedMHz, std::nullopt) << "no readers at all";
}

TEST(DeviceProbe, OsReleaseFallsBackToUsrLibThenToTheKernel) {
  FakeMachine m;
  m.files[fenz::kOsReleaseFallbackPath] = "PRETTY_NAME=\"Fedora Linux 39\"\n";
  EXPECT_EQ(fenz::probeDevice(m.readers()).osRelease, "Fedora Linux 39");
  // The fallback file is still in the map, yet its name is not used: it serves only when the first
  // file is absent.
  m.files[fenz::kOsReleasePath] = "NAME=Custom\n";  // exists, but names no PRETTY_NAME
  EXPECT_EQ(fenz::probeDevice(m.readers()).osRelease, "Linux 6.1.0-18-amd64");
}

TEST(DeviceProbe, TheRealMachineAnswers) {
  const DeviceInfo d = fenz::probeDevice();
  EXPECT_FALSE(d.machine.empty());
  EXPECT_FALSE(d.kernelRelease.empty());
  ASSERT_TRUE(d.memoryBytes);
  // 64 MiB is low enough for real machines but catches a wrong unit: 16 GiB counted in KiB would
  // be 16777216 and fail.
  EXPECT_GT(*d.memoryBytes, 64ull << 20);
}

}  // namespace
