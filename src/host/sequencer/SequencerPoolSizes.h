#pragma once
// How large the global sequencer pools are made: a fixed number of tracks and parts, and as many
// events as the machine's physical memory allows room for.

#include <cstdint>

struct SequencerPoolSizes {
  int tracks;
  int parts;
  int events;
  bool operator==(const SequencerPoolSizes&) const = default;
};

// Reads the machine's physical memory in bytes; replaceable so tests can pose as any machine.
using PhysicalMemoryProbe = uint64_t (*)();

// The physical memory the kernel reports (sysinfo), 0 when it cannot be read.
uint64_t physicalMemoryBytes();

// 128 tracks, 512 parts, and by the physical memory in whole MiB: 500,000 events above 500 MiB,
// 250,000 above 220 MiB, else 50,000.
SequencerPoolSizes sequencerPoolSizes(uint64_t physicalBytes);
