#pragma once
// What start-up learns about the machine: its name, the operating system, the processor's speed and
// the physical memory. The application sizes the engine from it (voices, event raster, tape
// length); that table takes a DeviceInfo, so it tests with any machine, and the probe itself takes
// its readers, so it tests with any files.
//
// The operating system is named by PRETTY_NAME of os-release ("Debian GNU/Linux 12 (bookworm)"):
// a log report then says which distribution the user runs; the kernel release stands beside it.
// The speed is the processor's highest clock from cpufreq. Without cpufreq (virtual machines,
// some ARM boards) it is the "cpu MHz" line of /proc/cpuinfo, which is the clock of the moment and
// lower while the processor saves power. A speed neither gives is unknown, never 0: what the
// program assumes then is its own decision.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace fenz {

struct DeviceInfo {
  std::string machine;                  // the hardware name uname gives: "x86_64", "aarch64"
  std::string osRelease;                // PRETTY_NAME of os-release, else "Linux <kernel release>"
  std::string kernelRelease;            // uname's release: "6.1.0-18-amd64"
  std::optional<uint64_t> cpuSpeedMHz;  // none when unknown
  std::optional<uint64_t> memoryBytes;  // physical memory; none when unknown
};

struct UnameInfo {
  std::string machine;
  std::string release;
};

// Where the probe reads from. Tests fill these with fakes; systemDeviceReaders reads the machine.
struct DeviceReaders {
  std::function<std::optional<std::string>(const std::string& path)> readFile;
  std::function<std::optional<UnameInfo>()> uname;
  std::function<std::optional<uint64_t>()> physicalMemory;
};

inline constexpr char kCpufreqMaxPath[] = "/sys/devices/system/cpu/cpu0/cpufreq/cpuinfo_max_freq";
inline constexpr char kCpuinfoPath[] = "/proc/cpuinfo";
inline constexpr char kOsReleasePath[] = "/etc/os-release";
inline constexpr char kOsReleaseFallbackPath[] = "/usr/lib/os-release";

// The real machine: files read whole (at most 1 MiB), uname(2), sysinfo(2) (totalram × mem_unit).
DeviceReaders systemDeviceReaders();

DeviceInfo probeDevice(const DeviceReaders& readers);
inline DeviceInfo probeDevice() {
  return probeDevice(systemDeviceReaders());
}

}  // namespace fenz
