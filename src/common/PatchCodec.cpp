/*
 * Turns bytes into zlib-compressed base64 text and back. Encoding compresses in one call and
 * writes whole groups of four characters, with zero bytes as filler instead of "=". Decoding turns
 * the characters back into bytes and inflates them under a fixed cap; the zlib stream marks its
 * own end, so neither the filler nor a length has to be recorded.
 */
#include "common/PatchCodec.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+-";

unsigned sixBits(unsigned char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '+') return 62;
  return 63;  // "-", "/" and anything else
}

// Inflates one zlib stream in a single pass, growing the output geometrically up to the cap.
std::optional<std::string> inflateCapped(const std::vector<unsigned char>& in) {
  z_stream zs{};
  if (inflateInit(&zs) != Z_OK) return std::nullopt;
  std::string out;
  out.resize(256);
  zs.next_in = const_cast<unsigned char*>(in.data());
  zs.avail_in = static_cast<uInt>(in.size());
  size_t produced = 0;
  int rc = Z_OK;
  for (;;) {
    if (produced == out.size()) {
      if (out.size() > kMaxUncompressedBytes) break;  // already holds more than the cap
      // The buffer doubles from 256 up to one byte more than the cap. That extra byte tells an
      // output of exactly the cap, which is accepted, from a longer one.
      out.resize(std::min(out.size() * 2, kMaxUncompressedBytes + 1));
    }
    zs.next_out = reinterpret_cast<unsigned char*>(out.data()) + produced;
    zs.avail_out = static_cast<uInt>(out.size() - produced);
    rc = inflate(&zs, Z_NO_FLUSH);
    produced = out.size() - zs.avail_out;
    if (rc == Z_STREAM_END) break;
    // With output room left, Z_BUF_ERROR means that no input remains. With the room used up it
    // only asks for a bigger buffer, which the next round provides.
    if (rc == Z_BUF_ERROR && zs.avail_out != 0) break;  // the input ended inside the stream
    if (rc != Z_OK && rc != Z_BUF_ERROR) break;
    if (produced > kMaxUncompressedBytes) break;
  }
  inflateEnd(&zs);
  // Only a stream that reached its end counts, so truncated data gives none rather than a partial
  // text.
  if (rc != Z_STREAM_END || produced > kMaxUncompressedBytes) return std::nullopt;
  out.resize(produced);
  return out;
}

}  // namespace

std::optional<std::string> compressBytesToBase64(const void* bytes, size_t length) {
  if (length > 0 && !bytes) return std::nullopt;
  if (length > (size_t{1} << 30)) return std::nullopt;  // zlib's one-call lengths are 32-bit here
  const uLong srcLen = static_cast<uLong>(length);
  uLongf bound = static_cast<uLongf>(std::max<uLong>(compressBound(srcLen), srcLen + srcLen / 1000 + 120));
  // Room for rounding up to whole groups of three; the extra bytes stay zero.
  std::vector<unsigned char> packed(bound + 2, 0);
  static const unsigned char kEmpty = 0;
  // compress replaces bound with the real packed size, which the grouping below relies on. Empty
  // input gets a pointer to a dummy byte instead of a possible null.
  if (compress(packed.data(), &bound, length ? static_cast<const Bytef*>(bytes) : &kEmpty, srcLen) != Z_OK)
    return std::nullopt;
  // Rounds up: 10 packed bytes make 4 groups, which read 12 bytes and give 16 characters. The two
  // spare bytes in packed keep the last group inside the vector.
  const size_t groups = (bound + 2) / 3;
  std::string out;
  out.reserve(groups * 4);
  for (size_t g = 0; g < groups; ++g) {
    const unsigned b0 = packed[g * 3], b1 = packed[g * 3 + 1], b2 = packed[g * 3 + 2];
    out.push_back(kAlphabet[b0 >> 2]);
    out.push_back(kAlphabet[((b0 & 3u) << 4) | (b1 >> 4)]);
    out.push_back(kAlphabet[((b1 & 15u) << 2) | (b2 >> 6)]);
    out.push_back(kAlphabet[b2 & 63u]);
  }
  return out;
}

std::optional<std::string> compressStrToBase64(const char* str) {
  if (!str) return std::nullopt;
  return compressBytesToBase64(str, std::strlen(str));
}

std::optional<std::string> uncompressBytesFromBase64(std::string_view text) {
  // Nine characters ending in a line feed become eight; other lengths that are no multiple of four
  // are refused.
  if (text.size() % 4 == 1 && text.back() == '\n') text.remove_suffix(1);
  if (text.size() % 4 != 0) return std::nullopt;
  std::vector<unsigned char> packed;
  packed.reserve(text.size() / 4 * 3);
  for (size_t i = 0; i < text.size(); i += 4) {
    const unsigned c0 = sixBits(static_cast<unsigned char>(text[i]));
    const unsigned c1 = sixBits(static_cast<unsigned char>(text[i + 1]));
    const unsigned c2 = sixBits(static_cast<unsigned char>(text[i + 2]));
    const unsigned c3 = sixBits(static_cast<unsigned char>(text[i + 3]));
    // Each cast drops the high bits that already went into the byte before.
    packed.push_back(static_cast<unsigned char>((c0 << 2) | (c1 >> 4)));
    packed.push_back(static_cast<unsigned char>((c1 << 4) | (c2 >> 2)));
    packed.push_back(static_cast<unsigned char>((c2 << 6) | c3));
  }
  return inflateCapped(packed);
}

std::optional<std::string> uncompressBytesFromBase64(const char* text, size_t* outLength) {
  if (!text) return std::nullopt;
  auto out = uncompressBytesFromBase64(std::string_view(text));
  if (out && outLength) *outLength = out->size();
  return out;
}

std::optional<std::string> uncompressStrFromBase64(const char* text) {
  return uncompressBytesFromBase64(text);
}
