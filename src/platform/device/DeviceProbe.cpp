/*
 * Gathers the facts about the machine through three replaceable readers. probeDevice asks them in
 * turn and fills a DeviceInfo, falling back to a second source for the system's name and the
 * clock. A reader that fails or is not set only leaves its own fact unknown, so the probe as a
 * whole has no failure result.
 */
#include "platform/device/DeviceProbe.h"

#include <sys/sysinfo.h>
#include <sys/utsname.h>

#include <fstream>
#include <limits>

#include "platform/device/DeviceFileParsers.h"

namespace fenz {

namespace {

constexpr std::streamsize kMaxFileBytes = 1 << 20;

std::optional<std::string> readSmallFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::string text;
  char buf[8192];
  // The last, short read sets the fail bit but still delivers its bytes, which gcount counts. The
  // buffer divides the limit evenly, so a longer file is cut at exactly 1 MiB.
  while (in && static_cast<std::streamsize>(text.size()) < kMaxFileBytes) {
    in.read(buf, sizeof buf);
    text.append(buf, static_cast<size_t>(in.gcount()));
  }
  if (in.bad()) return std::nullopt;
  return text;
}

std::optional<UnameInfo> systemUname() {
  utsname u{};
  if (::uname(&u) != 0) return std::nullopt;
  return UnameInfo{u.machine, u.release};
}

std::optional<uint64_t> systemPhysicalMemory() {
  struct sysinfo si {};
  if (::sysinfo(&si) != 0) return std::nullopt;
  // A unit of 0 is read as plain bytes, which also keeps the overflow check below from dividing by
  // zero.
  const uint64_t unit = si.mem_unit == 0 ? 1 : si.mem_unit;
  const uint64_t pages = si.totalram;
  if (pages > std::numeric_limits<uint64_t>::max() / unit) return std::nullopt;
  return pages * unit;
}

template <typename T>
std::optional<T> call(const std::function<std::optional<T>()>& f) {
  // Calling an empty std::function would throw, so an unset reader counts as one that knows
  // nothing.
  return f ? f() : std::nullopt;
}

std::optional<std::string> read(const DeviceReaders& r, const std::string& path) {
  return r.readFile ? r.readFile(path) : std::nullopt;
}

}  // namespace

DeviceReaders systemDeviceReaders() {
  return {readSmallFile, systemUname, systemPhysicalMemory};
}

DeviceInfo probeDevice(const DeviceReaders& readers) {
  DeviceInfo info;
  if (const std::optional<UnameInfo> u = call(readers.uname)) {
    info.machine = u->machine;
    info.kernelRelease = u->release;
  }

  std::optional<std::string> pretty;
  for (const char* path : {kOsReleasePath, kOsReleaseFallbackPath}) {
    if (const std::optional<std::string> text = read(readers, path)) {
      pretty = parseOsReleaseValue(*text, "PRETTY_NAME");
      break;  // the first file that exists is the one that counts
    }
  }
  if (pretty && !pretty->empty())
    info.osRelease = *pretty;
  else
    info.osRelease = info.kernelRelease.empty() ? "Linux" : "Linux " + info.kernelRelease;

  if (const std::optional<std::string> max = read(readers, kCpufreqMaxPath))
    info.cpuSpeedMHz = parseCpufreqMaxMHz(*max);
  // Reached when the cpufreq file is absent and also when its content did not parse.
  if (!info.cpuSpeedMHz) {
    if (const std::optional<std::string> cpuinfo = read(readers, kCpuinfoPath))
      info.cpuSpeedMHz = parseCpuinfoMHz(*cpuinfo);
  }

  info.memoryBytes = call(readers.physicalMemory);
  // A size of 0 is turned into unknown; an optional without a value does not compare equal to 0.
  if (info.memoryBytes == 0u) info.memoryBytes.reset();
  return info;
}

}  // namespace fenz
