#include "common/FenzText.h"

#include <cstdint>

size_t FenzUtf8Prefix(std::string_view text, size_t maxBytes) {
  if (text.size() <= maxBytes) return text.size();
  size_t cut = maxBytes;
  // Back off over continuation bytes (10xxxxxx) so the cut falls before a lead byte.
  while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0u) == 0x80u) --cut;
  return cut;
}

namespace {

// The length of the valid UTF-8 sequence at text[i] (2..4), or 0: overlong forms, surrogates and
// code points past U+10FFFF are not valid.
size_t utf8SequenceAt(std::string_view text, size_t i, uint32_t& codePoint) {
  const auto byte = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
  const unsigned char lead = byte(i);
  size_t len = 0;
  uint32_t cp = 0, min = 0;
  if (lead >= 0xC2 && lead <= 0xDF) {
    len = 2, cp = lead & 0x1Fu, min = 0x80;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    len = 3, cp = lead & 0x0Fu, min = 0x800;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    len = 4, cp = lead & 0x07u, min = 0x10000;
  } else {
    return 0;
  }
  if (i + len > text.size()) return 0;
  for (size_t k = 1; k < len; ++k) {
    if ((byte(i + k) & 0xC0u) != 0x80u) return 0;
    cp = (cp << 6) | (byte(i + k) & 0x3Fu);
  }
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
  codePoint = cp;
  return len;
}

}  // namespace

size_t FenzUtf8CharLength(std::string_view text, size_t i) {
  if (i >= text.size()) return 0;
  if (static_cast<unsigned char>(text[i]) < 0x80) return 1;
  uint32_t cp = 0;
  return utf8SequenceAt(text, i, cp);
}

namespace {

void appendEscaped(std::string& out, unsigned char b) {
  static const char kHex[] = "0123456789ABCDEF";
  out += "\\x";
  out += kHex[b >> 4];
  out += kHex[b & 0x0F];
}

}  // namespace

std::string FenzPrintable(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    const unsigned char b = static_cast<unsigned char>(text[i]);
    if (b >= 0x20 && b < 0x7F) {
      out += static_cast<char>(b);
      ++i;
      continue;
    }
    uint32_t cp = 0;
    const size_t len = b >= 0x80 ? utf8SequenceAt(text, i, cp) : 0;
    if (len > 0 && cp >= 0xA0) {
      out.append(text.substr(i, len));
      i += len;
    } else if (len > 0) {  // a C1 control: both of its bytes escaped
      for (size_t k = 0; k < len; ++k) appendEscaped(out, static_cast<unsigned char>(text[i + k]));
      i += len;
    } else {
      appendEscaped(out, b);
      ++i;
    }
  }
  return out;
}
