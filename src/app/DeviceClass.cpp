/*
 * Stateless threshold rules: cpuSpeedFor settles one MHz figure from the machine name and the
 * reading, and deviceClassFor sorts that figure into three rows split at 1000 and 530. The memory
 * functions form a separate chain, from bytes to units to tape seconds.
 */
#include "app/DeviceClass.h"

namespace fenz {

namespace {
bool startsWith(std::string_view s, std::string_view prefix) {
  return s.substr(0, prefix.size()) == prefix;
}
constexpr unsigned kAssumedMHz = 1000;
}  // namespace

unsigned cpuSpeedFor(std::string_view machineName, std::optional<uint64_t> measuredMHz) {
  if (startsWith(machineName, "iPhone3") || startsWith(machineName, "iPad")) return kAssumedMHz;
  if (!measuredMHz || *measuredMHz == 0) return kAssumedMHz;
  // Clamped, since a plain cast would wrap 2^32 MHz to 0 and land in the slowest row.
  return *measuredMHz > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<unsigned>(*measuredMHz);
}

DeviceClass deviceClassFor(unsigned cpuSpeed, std::string_view machineName) {
  DeviceClass c{};
  if (cpuSpeed >= 1000) {
    // Values follow the field order of DeviceClass; the false and the last 0 are overwritten
    // below.
    c = {startsWith(machineName, "iPad") ? 8 : 10, 64, false, 1, 0};
  } else if (cpuSpeed >= 530) {
    c = {6, 256, false, 5, 0};
  } else {
    c = {4, 256, false, 5, 0};
  }
  // The governor runs exactly for the middle class, the one whose limit is 6 voices.
  c.loadControl = c.maxVoicesActive == 6;
  c.voicesInRelease = voicesInReleaseFor(cpuSpeed);
  return c;
}

int voicesInReleaseFor(unsigned cpuSpeed) {
  return cpuSpeed < 530 ? 2 : 4;
}

unsigned memSizeFor(uint64_t physicalBytes) {
  // Decimal units: 536870912 bytes gives 536, which tapeSecondsFor maps to 120 seconds.
  const uint64_t mb = physicalBytes / 1000000u;
  return mb > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<unsigned>(mb);
}

float tapeSecondsFor(unsigned memSize) {
  if (memSize < 150) return 30.0f;
  if (memSize < 500) return 60.0f;
  return 120.0f;
}

}  // namespace fenz
