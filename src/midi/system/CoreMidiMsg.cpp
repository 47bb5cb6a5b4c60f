/*
 * Works out where the current message ends each time the packet or the offset is set, so that
 * reading a byte needs only a bounds check.
 */
#include "midi/system/CoreMidiMsg.h"

void CoreMidiMsg::setPacket(const fenz::MidiPacket* packet) {
  packet_ = packet;
  findEnd();
}

void CoreMidiMsg::setOffset(int offset) {
  offset_ = offset;
  findEnd();
}

void CoreMidiMsg::findEnd() {
  end_ = offset_;
  if (!packet_ || offset_ < 0) return;
  const int length = packet_->length < fenz::MidiPacket::kMaxBytes ? packet_->length : fenz::MidiPacket::kMaxBytes;
  if (offset_ >= length) return;
  // For 90 3C 80 3C 00 at offset 0 this stops at index 2, so data(2) gives 0 and not 0x80.
  end_ = offset_ + 1;
  while (end_ < length && !(packet_->data[end_] & 0x80)) ++end_;
}

int CoreMidiMsg::data(int i) const {
  if (i < 0 || offset_ + i >= end_) return 0;
  return packet_->data[offset_ + i];
}

bool CoreMidiMsg::isVoiceMessage() const {
  const int s = status();
  return s >= 0x80 && s <= 0xEF;
}
