#include "platform/folders/SafeFileName.h"

#include "common/FenzText.h"

namespace fenz {

namespace {

// An extension kept whole when a long name is cut ("." and at most this many bytes).
constexpr size_t kMaxKeptExtensionBytes = 16;

// The length of the character at text[i]; printable when a terminal shows it as it is
// (FenzPrintable keeps it), not when it is a control, a C1 control or a byte that is not part of
// valid UTF-8 (whose length is 1).
size_t charAt(std::string_view text, size_t i, bool& printable) {
  const auto lead = static_cast<unsigned char>(text[i]);
  const size_t len = lead < 0xC0 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
  const std::string_view c = text.substr(i, len);
  printable = c.size() == len && FenzPrintable(c) == c;
  const bool c1 = lead == 0xC2 && c.size() == 2 && static_cast<unsigned char>(c[1]) >= 0x80 &&
                  static_cast<unsigned char>(c[1]) <= 0x9F;
  return printable || c1 ? len : 1;
}

// Every character a file name must not hold as "_", and no leading dot.
std::string cleaned(std::string_view name) {
  std::string out;
  out.reserve(name.size());
  for (size_t i = 0; i < name.size();) {
    bool printable = false;
    const size_t len = charAt(name, i, printable);
    if (!printable || name[i] == '/') {
      out.push_back('_');
    } else {
      out.append(name.substr(i, len));
    }
    i += len;
  }
  out.erase(0, out.find_first_not_of('.'));
  return out;
}

}  // namespace

std::string safeFileName(std::string_view name, std::string_view fallback) {
  std::string out = cleaned(name);
  if (out.empty()) return std::string(fallback);
  if (out.size() > kMaxSafeNameBytes) {
    const size_t dot = out.rfind('.');
    const std::string ext =
        dot != std::string::npos && dot > 0 && out.size() - dot <= kMaxKeptExtensionBytes ? out.substr(dot) : "";
    out.resize(FenzUtf8Prefix(out, kMaxSafeNameBytes - ext.size()));
    out += ext;
  }
  return out;
}

std::string safeFileNameWithExtension(std::string_view title, std::string_view extension, std::string_view fallback) {
  std::string stem = cleaned(title);
  if (stem.empty()) stem = fallback;
  const size_t tail = extension.empty() ? 0 : extension.size() + 1;
  stem.resize(FenzUtf8Prefix(stem, tail < kMaxSafeNameBytes ? kMaxSafeNameBytes - tail : 0));
  if (tail == 0) return stem;
  return stem + "." + std::string(extension);
}

std::string visibleFileName(std::string_view name, std::string_view fallback) {
  const size_t first = name.find_first_not_of('.');
  if (first == std::string_view::npos) return std::string(fallback);
  return std::string(name.substr(first));
}

}  // namespace fenz
