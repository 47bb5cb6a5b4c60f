#pragma once
// How large an engine the machine gets: the voices that may sound, the event raster, the load
// governor, how often parked MIDI values are applied, the voices kept in release, and the tape's
// capacity, all chosen once at start-up from the processor speed and the memory the probe finds.

#include <cstdint>
#include <optional>
#include <string_view>

namespace fenz {

struct DeviceClass {
  int maxVoicesActive;  // voices that may sound at once (of the engine's 128)
  int eventRaster;      // frames: 64 or 256
  bool loadControl;     // the render-load governor
  int loopWorkCycles;   // render callbacks between two applications of parked MIDI values
  int voicesInRelease;  // the limit of voices in their release
};

// The processor class in MHz. Machines named "iPhone3..." or "iPad..." count as 1000 MHz without
// measuring. A speed the probe cannot find (common in virtual machines and containers) also
// counts as 1000 MHz: a desktop is never put in the slowest class for want of a reading.
unsigned cpuSpeedFor(std::string_view machineName, std::optional<uint64_t> measuredMHz);

// The device table. machineName decides only the 8-voice row of tablet machines.
DeviceClass deviceClassFor(unsigned cpuSpeed, std::string_view machineName);

// Voices in release for the speed: 2 below 530 MHz, else 4.
int voicesInReleaseFor(unsigned cpuSpeed);

// Physical memory in units of 1,000,000 bytes, truncated.
unsigned memSizeFor(uint64_t physicalBytes);

// The tape's capacity in seconds: 30 below 150 (of memSizeFor's units), 60 below 500, else 120.
float tapeSecondsFor(unsigned memSize);

// Devices below this speed are slow: no on-screen echo of MIDI notes, no wheel redraws after MIDI
// controllers, slower tape timers, no output to the accessory MIDI interface.
constexpr unsigned kFastDeviceMHz = 600;

}  // namespace fenz
