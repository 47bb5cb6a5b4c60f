/*
 * Keeps a message's fields and its MIDI bytes together, in two directions. For sending, each
 * setter except the time stamp's stores its field and encodes the bytes again, so they are
 * complete after any call and the setters can come in any order. For receiving, fromBytes copies
 * the bytes and derives the kind and channel from the status byte.
 */
#include <cmath>

#include "platform/accessory/Line6Accessory.h"

namespace fenz {

namespace {

// Clamps where a mask would wrap: 130 becomes 127, not 2.
uint8_t dataByte(int v) {
  return static_cast<uint8_t>(v < 0 ? 0 : (v > 127 ? 127 : v));
}

// Controller values 0..1 to 0..127, pitch-wheel values −1..1 to 0..16383 (8192 the centre).
int scaled(float v, float lo, float hi, int top) {
  // NaN fails the comparison too and takes the middle of the range: 64 for a controller, 8192 for
  // the wheel.
  if (!(v >= lo)) v = std::isnan(v) ? (lo + hi) * 0.5f : lo;
  if (v > hi) v = hi;
  // Scaling by top + 1 puts the middle on a whole step: 0.5 × 128 = 64, and wheel 0 gives 0.5 ×
  // 16384 = 8192. The upper end then gives top + 1, which the next line brings back to top.
  const int n = static_cast<int>((v - lo) / (hi - lo) * static_cast<float>(top + 1));
  return n > top ? top : n;
}

}  // namespace

Line6Message Line6Message::fromBytes(const uint8_t* bytes, size_t length) {
  Line6Message m;
  m.length_ = static_cast<uint8_t>(length < 3 ? length : 3);
  for (size_t i = 0; i < m.length_; ++i) m.bytes_[i] = bytes[i];
  // An empty message keeps Kind::Other and length 0.
  if (m.length_ == 0) return m;
  switch (m.bytes_[0] & 0xF0) {
    case 0x80:
      m.kind_ = Kind::NoteOff;
      break;
    case 0x90:
      m.kind_ = Kind::NoteOn;
      break;
    case 0xB0:
      m.kind_ = Kind::Controller;
      break;
    case 0xC0:
      m.kind_ = Kind::ProgramChange;
      break;
    case 0xE0:
      m.kind_ = Kind::PitchWheel;
      break;
    default:
      m.kind_ = Kind::Other;
      break;
  }
  // Status 0x93 gives channel 4. Note, velocity and value fields stay at their defaults, since the
  // getters read received data from the bytes.
  if (m.kind_ != Kind::Other) m.channel_ = (m.bytes_[0] & 0x0F) + 1;
  return m;
}

void Line6Message::setChannel(int channel) {
  channel_ = channel < 1 ? 1 : (channel > 16 ? 16 : channel);
  encode();
}

void Line6Message::setNote(int note) {
  a_ = note;
  encode();
}

void Line6Message::setVelocity(int velocity) {
  b_ = velocity;
  encode();
}

void Line6Message::setControllerNumber(int number) {
  a_ = number;
  encode();
}

void Line6Message::setValue(float value) {
  value_ = value;
  encode();
}

void Line6Message::encode() {
  const uint8_t ch = static_cast<uint8_t>(channel_ - 1);
  switch (kind_) {
    case Kind::NoteOn:
    case Kind::NoteOff:
      bytes_[0] = static_cast<uint8_t>((kind_ == Kind::NoteOn ? 0x90 : 0x80) | ch);
      bytes_[1] = dataByte(a_);
      bytes_[2] = dataByte(b_);
      length_ = 3;
      break;
    case Kind::Controller:
      bytes_[0] = static_cast<uint8_t>(0xB0 | ch);
      bytes_[1] = dataByte(a_);
      bytes_[2] = static_cast<uint8_t>(scaled(value_, 0.0f, 1.0f, 127));
      length_ = 3;
      break;
    case Kind::PitchWheel: {
      const int v = scaled(value_, -1.0f, 1.0f, 16383);
      bytes_[0] = static_cast<uint8_t>(0xE0 | ch);
      // Low seven bits first, then the high seven: 8192 goes out as 0x00, 0x40.
      bytes_[1] = static_cast<uint8_t>(v & 0x7F);
      bytes_[2] = static_cast<uint8_t>(v >> 7);
      length_ = 3;
      break;
    }
    case Kind::ProgramChange:
      bytes_[0] = static_cast<uint8_t>(0xC0 | ch);
      bytes_[1] = dataByte(a_);
      length_ = 2;
      break;
    case Kind::Other:
      length_ = 0;
      break;
  }
}

}  // namespace fenz
