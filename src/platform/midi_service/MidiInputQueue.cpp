#include "platform/midi_service/MidiInputQueue.h"

namespace fenz {

namespace {
constexpr uint8_t kSustain = 64;
constexpr uint8_t kAllSoundOff = 120;
constexpr uint8_t kAllNotesOff = 123;
}  // namespace

MidiInputUse classifyMidiInput(uint8_t status, uint8_t data1, uint8_t data2, int channel) {
  if (status < 0x80 || status > 0xEF) return MidiInputUse::kNever;  // a system message, or no status
  if (channel >= 1 && channel <= 16 && (status & 0x0F) + 1 != channel) return MidiInputUse::kNever;
  switch (status & 0xF0) {
    case 0x80:
      return MidiInputUse::kRelease;
    case 0x90:
      return data2 == 0 ? MidiInputUse::kRelease : MidiInputUse::kOther;
    case 0xB0:
      if ((data1 == kSustain && data2 == 0) || data1 == kAllSoundOff || data1 == kAllNotesOff)
        return MidiInputUse::kRelease;
      return MidiInputUse::kOther;
    case 0xC0:
    case 0xE0:
      return MidiInputUse::kOther;
    default:  // aftertouch and channel pressure
      return MidiInputUse::kNever;
  }
}

size_t MidiInputQueue::receive(const uint8_t* bytes, size_t size, uint32_t time) {
  const int channel = channel_.load(std::memory_order_relaxed);
  size_t queued = 0;
  for (size_t i = 0; i < size; ++i) {
    if (!(bytes[i] & 0x80)) continue;  // a data byte: read with the message before it, if any
    MidiInputMessage m;
    m.time = time;
    m.bytes[0] = bytes[i];
    m.length = 1;
    for (size_t j = i + 1; j < size && m.length < 3 && !(bytes[j] & 0x80); ++j) m.bytes[m.length++] = bytes[j];
    const MidiInputUse use = classifyMidiInput(m.bytes[0], m.bytes[1], m.bytes[2], channel);
    if (use == MidiInputUse::kNever) continue;
    // The one producer is this thread, so the count can only shrink meanwhile (the reader pops):
    // a note-on refused here was refused with room to spare, never taken in a release's place.
    const bool room = use == MidiInputUse::kRelease || ring_.sizeApprox() + kReleaseReserve < kCapacity;
    if (room && ring_.push(m)) {
      ++queued;
    } else {
      dropped_.fetch_add(1, std::memory_order_relaxed);
    }
  }
  return queued;
}

}  // namespace fenz
