// The patch-text decoder on any text: it must never crash or inflate past its cap, and whatever it
// accepts must encode and decode back to the same bytes. The same text made printable for a
// terminal keeps no control character and is left as it is by a second escaping.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "common/FenzText.h"
#include "common/PatchCodec.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const auto out = uncompressBytesFromBase64(text);
  if (out) {
    if (out->size() > kMaxUncompressedBytes) __builtin_trap();
    const auto again = compressBytesToBase64(out->data(), out->size());
    if (!again) __builtin_trap();
    const auto back = uncompressBytesFromBase64(*again);
    if (!back || *back != *out) __builtin_trap();
  }
  // The zero-terminated form, as patch files and URLs reach it.
  const std::string z(text);
  size_t len = 0;
  const auto str = uncompressBytesFromBase64(z.c_str(), &len);
  if (str && (len != str->size() || str->c_str()[len] != '\0')) __builtin_trap();

  const std::string shown = FenzPrintable(text);
  for (unsigned char c : shown)
    if (c < 0x20 || c == 0x7F) __builtin_trap();
  if (FenzPrintable(shown) != shown) __builtin_trap();
  return 0;
}
