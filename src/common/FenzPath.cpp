/*
 * Picks a free file name in a folder and tells an audio file's extension from its leading bytes.
 * The name search splits off the extension, then tries the plain name and numbered ones until
 * lstat finds nothing there, with one helper fitting each candidate to the length limit. The
 * content check reads a short head of the file and compares it with known signatures, falling back
 * to "wav".
 */
#include "common/FenzPath.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

#include "common/FenzText.h"

namespace {

bool exists(const std::string& path) {
  struct stat st;
  return lstat(path.c_str(), &st) == 0;  // a dangling link still occupies the name
}

bool startsWith(const unsigned char* p, size_t n, size_t at, const char* magic) {
  const size_t m = std::strlen(magic);
  // The length test comes first, so memcmp never reads past the n bytes given.
  return n >= at + m && std::memcmp(p + at, magic, m) == 0;
}

// base + number + "." + ext, the base cut so that the whole fits kFenzMaxNameBytes. An extension too
// long to leave the base a byte is taken as part of the base.
std::string fittedName(std::string_view base, std::string_view ext, bool hasExt, std::string_view number) {
  if (hasExt && ext.size() + 1 + number.size() >= kFenzMaxNameBytes) {
    // Widens the view over the dot and the extension, so base and ext must be neighbours in one
    // buffer, as FenzUniquePath's split leaves them. Without this branch the subtraction below
    // could wrap around.
    base = std::string_view(base.data(), base.size() + 1 + ext.size());
    hasExt = false;
  }
  const size_t tail = number.size() + (hasExt ? ext.size() + 1 : 0);
  // With number "12" and extension "wav" the tail takes 6 bytes, which leaves the base at most
  // 249.
  base = base.substr(0, FenzUtf8Prefix(base, kFenzMaxNameBytes - tail));
  std::string name(base);
  name.append(number);
  if (hasExt) {
    name.push_back('.');
    name.append(ext);
  }
  return name;
}

}  // namespace

std::string_view FenzLastPathComponent(std::string_view path) {
  while (!path.empty() && path.back() == '/') path.remove_suffix(1);
  const size_t slash = path.rfind('/');
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

std::optional<std::string> FenzUniquePath(std::string_view folder, std::string_view name) {
  if (name.empty() || name == "." || name == ".." || name.find('/') != std::string_view::npos ||
      name.find('\0') != std::string_view::npos)
    return std::nullopt;
  std::string dir(folder);
  if (!dir.empty() && dir.back() != '/') dir.push_back('/');

  const size_t dot = name.rfind('.');
  // ".wav" has no extension and becomes ".wav1"; "a." has an empty one and becomes "a1.".
  const bool hasExt = dot != std::string_view::npos && dot > 0;
  const std::string_view base = hasExt ? name.substr(0, dot) : name;
  const std::string_view ext = hasExt ? name.substr(dot + 1) : std::string_view();
  std::string candidate =
      dir + (name.size() <= kFenzMaxNameBytes ? std::string(name) : fittedName(base, ext, hasExt, ""));
  if (!exists(candidate)) return candidate;
  for (long n = 1; n <= 1000000; ++n) {
    // Fitted anew for each number, since a further digit can cost the base another byte.
    candidate = dir + fittedName(base, ext, hasExt, std::to_string(n));
    if (!exists(candidate)) return candidate;
  }
  return std::nullopt;
}

std::string FenzAudioExtensionFromBytes(const unsigned char* p, size_t n) {
  if (!p) return "wav";
  // Bytes 4 to 7 hold the chunk size, so they are not compared.
  if ((startsWith(p, n, 0, "RIFF") || startsWith(p, n, 0, "RF64")) && startsWith(p, n, 8, "WAVE")) return "wav";
  if (startsWith(p, n, 0, "FORM") && startsWith(p, n, 8, "AIFF")) return "aiff";
  if (startsWith(p, n, 0, "FORM") && startsWith(p, n, 8, "AIFC")) return "aifc";
  if (startsWith(p, n, 0, "caff")) return "caf";
  if (startsWith(p, n, 0, "fLaC")) return "flac";
  if (startsWith(p, n, 0, "OggS")) return "ogg";
  if (startsWith(p, n, 0, ".snd")) return "au";
  if (startsWith(p, n, 4, "ftyp")) return "m4a";
  if (startsWith(p, n, 0, "ID3")) return "mp3";
  // An MPEG audio frame: 11 sync bits, a valid version and layer III.
  if (n >= 2 && p[0] == 0xFF && (p[1] & 0xE0u) == 0xE0u && (p[1] & 0x18u) != 0x08u && (p[1] & 0x06u) == 0x02u)
    return "mp3";
  return "wav";
}

std::string FenzAudioExtensionFromContent(const char* path) {
  if (!path) return "wav";
  const int fd = open(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return "wav";
  // The furthest signature ends at byte 12, so 16 bytes are enough.
  unsigned char head[16] = {};
  size_t got = 0;
  while (got < sizeof head) {
    const ssize_t r = read(fd, head + got, sizeof head - got);
    if (r <= 0) break;
    got += static_cast<size_t>(r);
  }
  close(fd);
  // Passes the count really read, so a short file's zero padding is not examined; an empty file
  // gives "wav".
  return FenzAudioExtensionFromBytes(head, got);
}
