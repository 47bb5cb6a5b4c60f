/*
 * Measures the machine's memory and picks pool sizes from a tier table; a failed reading of 0 ends
 * in the smallest event pool.
 */
#include "host/sequencer/SequencerPoolSizes.h"

#include <sys/sysinfo.h>

namespace {

constexpr int kTracks = 128;
constexpr int kParts = 512;

// Events by physical memory, largest machines first: more than minMiB gets events.
struct EventTier {
  uint64_t minMiB;
  int events;
};
constexpr EventTier kEventTiers[] = {{500, 500000}, {220, 250000}};
constexpr int kFewestEvents = 50000;

}  // namespace

uint64_t physicalMemoryBytes() {
  struct sysinfo info {};
  if (sysinfo(&info) != 0) return 0;
  const uint64_t unit = info.mem_unit ? info.mem_unit : 1;
  return static_cast<uint64_t>(info.totalram) * unit;
}

SequencerPoolSizes sequencerPoolSizes(uint64_t physicalBytes) {
  // The shift drops the fraction: 500.5 MiB becomes 500, which is not above 500, so it gets
  // 250,000 events.
  const uint64_t mib = physicalBytes >> 20;
  for (const EventTier& t : kEventTiers)
    if (mib > t.minMiB) return {kTracks, kParts, t.events};
  return {kTracks, kParts, kFewestEvents};
}
