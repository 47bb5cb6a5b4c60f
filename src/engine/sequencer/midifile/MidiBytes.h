#pragma once
// Byte-level pieces of the standard MIDI file format: a bounds-checked reader over a byte span,
// appenders for big-endian numbers, variable-length quantities and our own little-endian
// record payloads, and the velocity byte rule shared by the file writer and MIDI output.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace midifile {

// Largest value a variable-length quantity of four bytes can hold.
constexpr uint32_t kMaxVlq = 0x0FFFFFFF;

// Reads from [data, data + size); every read past the end fails and leaves the reader failed.
class ByteReader {
 public:
  ByteReader(const uint8_t* data, size_t size) : p_(data), end_(data + size) {}

  bool ok() const { return ok_; }
  size_t remaining() const { return static_cast<size_t>(end_ - p_); }
  const uint8_t* cursor() const { return p_; }

  bool read8(uint8_t& v) {
    if (!need(1)) return false;
    v = *p_++;
    return true;
  }
  bool read16(uint16_t& v) {
    if (!need(2)) return false;
    v = static_cast<uint16_t>((p_[0] << 8) | p_[1]);
    p_ += 2;
    return true;
  }
  bool read24(uint32_t& v) {
    if (!need(3)) return false;
    v = (uint32_t{p_[0]} << 16) | (uint32_t{p_[1]} << 8) | p_[2];
    p_ += 3;
    return true;
  }
  bool read32(uint32_t& v) {
    if (!need(4)) return false;
    v = (uint32_t{p_[0]} << 24) | (uint32_t{p_[1]} << 16) | (uint32_t{p_[2]} << 8) | p_[3];
    p_ += 4;
    return true;
  }
  // At most four bytes; the fourth ends the number whatever its top bit.
  bool readVlq(uint32_t& v) {
    v = 0;
    for (int i = 0; i < 4; ++i) {
      uint8_t b;
      if (!read8(b)) return false;
      v = (v << 7) | (b & 0x7Fu);
      if (!(b & 0x80u)) break;
    }
    return true;
  }
  bool readBytes(void* to, size_t n) {
    if (!need(n)) return false;
    if (n) std::memcpy(to, p_, n);
    p_ += n;
    return true;
  }
  bool skip(size_t n) {
    if (!need(n)) return false;
    p_ += n;
    return true;
  }
  // A reader over the next n bytes, which this reader steps past; n is cut to what is left.
  ByteReader sub(size_t n) {
    if (n > remaining()) n = remaining();
    ByteReader r(p_, n);
    p_ += n;
    return r;
  }

 private:
  bool need(size_t n) {
    if (!ok_ || n > remaining()) {
      ok_ = false;
      return false;
    }
    return true;
  }
  const uint8_t* p_;
  const uint8_t* end_;
  bool ok_ = true;
};

inline void append16(std::vector<uint8_t>& out, uint32_t v) {
  out.push_back(static_cast<uint8_t>(v >> 8));
  out.push_back(static_cast<uint8_t>(v));
}
inline void append24(std::vector<uint8_t>& out, uint32_t v) {
  out.push_back(static_cast<uint8_t>(v >> 16));
  append16(out, v);
}
inline void append32(std::vector<uint8_t>& out, uint32_t v) {
  append16(out, v >> 16);
  append16(out, v);
}
inline void appendVlq(std::vector<uint8_t>& out, uint32_t v) {
  if (v > kMaxVlq) v = kMaxVlq;
  uint8_t bytes[4];
  int n = 0;
  do {
    bytes[n++] = static_cast<uint8_t>(v & 0x7Fu);
    v >>= 7;
  } while (v);
  while (n-- > 0) out.push_back(static_cast<uint8_t>(bytes[n] | (n ? 0x80u : 0u)));
}
inline void appendLe32(std::vector<uint8_t>& out, int32_t v) {
  const uint32_t u = static_cast<uint32_t>(v);
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(u >> (8 * i)));
}
inline void appendLe64(std::vector<uint8_t>& out, int64_t v) {
  const uint64_t u = static_cast<uint64_t>(v);
  for (int i = 0; i < 8; ++i) out.push_back(static_cast<uint8_t>(u >> (8 * i)));
}
inline int32_t loadLe32(const uint8_t* p) {
  uint32_t u = 0;
  for (int i = 3; i >= 0; --i) u = (u << 8) | p[i];
  return static_cast<int32_t>(u);
}
inline int64_t loadLe64(const uint8_t* p) {
  uint64_t u = 0;
  for (int i = 7; i >= 0; --i) u = (u << 8) | p[i];
  return static_cast<int64_t>(u);
}

// The MIDI velocity byte of a 0..1 velocity: (int)(v × 127), held in lowest..127. A note-on
// passes lowest 1, because velocity 0 would make every receiver read it as a note-off.
// NaN gives lowest.
inline uint8_t velocityByte(float velocity, int lowest) {
  if (!(velocity > 0.0f)) return static_cast<uint8_t>(lowest);
  if (velocity >= 1.0f) return 127;
  const int b = static_cast<int>(velocity * 127.0f);
  return static_cast<uint8_t>(b < lowest ? lowest : b);
}

}  // namespace midifile
