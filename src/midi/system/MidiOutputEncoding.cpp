/*
 * Builds each outgoing message by value from its arguments alone, with no shared state. The
 * channel is brought into 1..16 and merged into the status byte, while numbers and values are
 * reduced to seven bits.
 */
#include "midi/system/MidiOutputEncoding.h"

#include <cmath>

#include "host/MidiOut.h"

namespace fenz {

namespace {

uint8_t statusByte(uint8_t kind, int channel) {
  return static_cast<uint8_t>(kind | ((outputChannel(channel) - 1) & 0x0F));
}

// A controller value × 127 truncated toward zero, within 0..127; NaN gives 0.
uint8_t controllerByte(float value) {
  // Negated because every comparison with NaN is false, so NaN returns here and never reaches the
  // cast.
  if (!(value > 0.0f)) return 0;
  if (value >= 1.0f) return 127;
  // 0.5 gives 63.5 and is sent as 63; only 1 and above reach 127.
  return static_cast<uint8_t>(value * 127.0f);
}

}  // namespace

int outputChannel(int activeChannel) {
  return activeChannel >= 1 && activeChannel <= 16 ? activeChannel : 1;
}

MidiOutMessage encodeKeyOn(int channel, uint16_t key, float velocity) {
  return {3, {statusByte(0x90, channel), static_cast<uint8_t>(key & 0x7F), MidiOut::noteOnVelocityByte(velocity)}};
}

MidiOutMessage encodeKeyOff(int channel, uint16_t key) {
  return {3, {statusByte(0x80, channel), static_cast<uint8_t>(key & 0x7F), 0}};
}

MidiOutMessage encodeController(int channel, int number, float value) {
  return {3, {statusByte(0xB0, channel), static_cast<uint8_t>(number & 0x7F), controllerByte(value)}};
}

MidiOutMessage encodePitchBend(int channel, float value) {
  int m = 64;  // NaN: the centre
  if (!std::isnan(value)) {
    // 0.5 becomes 1.5 × 64 = 96 and goes out as 0/96.
    const float x = (value + 1.0f) * 0.5f * 128.0f;
    m = x <= 0.0f ? 0 : (x >= 128.0f ? 128 : static_cast<int>(x));
  }
  if (m >= 128) return {3, {statusByte(0xE0, channel), 0x7F, 0x7F}};
  return {3, {statusByte(0xE0, channel), 0x00, static_cast<uint8_t>(m)}};
}

}  // namespace fenz
