/*
 * Stores each pasteboard's copy as a text header followed by the raw audio, and checks both the
 * folders and the file when reading it back. put checks the name and size, secures the root and
 * then the pasteboard's folder, writes a temporary file, flushes it and renames it into place. get
 * and list open the placed file, parse its header and demand that the file's size equal header
 * plus audio; get goes on to read the audio, list stops there. The store object holds just the
 * root path, so programs coordinate through the file system alone, without locks.
 */
#include "platform/pasteboard/NamedPasteboardStore.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <system_error>

#include "platform/folders/UniqueFd.h"

namespace fenz {

namespace {

constexpr char kMagic[] = "FENZPASTEBOARD 1\n";
// Both the parser's limit and the size of the first read in get and list, so that read holds any
// header the parser would accept.
constexpr size_t kMaxHeaderBytes = 4096;
constexpr size_t kBlockBytes = 1 << 16;
constexpr size_t kMaxPasteboardNameBytes = 64;

std::string systemError(int err) {
  return std::error_code(err, std::generic_category()).message();
}

// path as a folder of the user's own that nobody else may enter: made when missing, closed to
// 0700 when it is ours but open; refused when it is a link, not a folder, or someone else's.
std::string ensurePrivateFolder(const std::string& path) {
  // mkdir makes one level, so the parent must exist. EEXIST is no failure yet: the checks below
  // decide whether what is there will do.
  if (mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) return "cannot make " + path + ": " + systemError(errno);
  struct stat st {};
  // lstat looks at the link itself, so a link to a folder fails the S_ISDIR check; stat would
  // follow it.
  if (lstat(path.c_str(), &st) != 0) return "cannot find " + path + ": " + systemError(errno);
  if (!S_ISDIR(st.st_mode)) return path + " is not a folder";
  if (st.st_uid != geteuid()) return path + " belongs to another user";
  if ((st.st_mode & 077) != 0 && chmod(path.c_str(), 0700) != 0)
    return "cannot close " + path + " to other users: " + systemError(errno);
  return {};
}

// An existing folder of ours (for reading): the same checks, nothing made.
bool isPrivateFolder(const std::string& path) {
  struct stat st {};
  return lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == geteuid() && (st.st_mode & 077) == 0;
}

bool writeAll(int fd, const char* data, size_t size) {
  while (size > 0) {
    const ssize_t n = ::write(fd, data, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

// Up to size bytes; fewer only at the end. -1 on an error.
ssize_t readFull(int fd, char* data, size_t size) {
  size_t got = 0;
  while (got < size) {
    const ssize_t n = ::read(fd, data + got, size - got);
    if (n < 0) {
      if (errno == EINTR) continue;
      return -1;
    }
    if (n == 0) break;
    got += static_cast<size_t>(n);
  }
  return static_cast<ssize_t>(got);
}

// Keeps a value on one line: a newline becomes %0A, so it can neither start a new key nor form the
// blank line that ends the header. The percent sign is escaped too, which makes the text
// reversible.
std::string escapeValue(std::string_view value) {
  std::string out;
  // Unsigned, because as a signed char a UTF-8 byte from 0x80 up would be negative and pass the c
  // < 0x20 test.
  for (unsigned char c : value) {
    if (c < 0x20 || c == 0x7F || c == '%') {
      char buf[4];
      std::snprintf(buf, sizeof buf, "%%%02X", c);
      out += buf;
    } else {
      out.push_back(static_cast<char>(c));
    }
  }
  return out;
}

int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

std::optional<std::string> unescapeValue(std::string_view value) {
  std::string out;
  for (size_t i = 0; i < value.size(); ++i) {
    if (value[i] != '%') {
      out.push_back(value[i]);
      continue;
    }
    // Both digits must be there: in 50%2 the sign is at 2 and 2 + 2 >= 4, so the value is refused.
    if (i + 2 >= value.size()) return std::nullopt;
    const int hi = hexValue(value[i + 1]), lo = hexValue(value[i + 2]);
    if (hi < 0 || lo < 0) return std::nullopt;
    out.push_back(static_cast<char>(hi * 16 + lo));
    i += 2;
  }
  return out;
}

template <class T>
bool parseNumber(std::string_view text, T* value) {
  if (text.empty()) return false;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), *value);
  // The whole text must be used up: from_chars alone would take 12 from 12x.
  return ec == std::errc() && end == text.data() + text.size();
}

std::string folderOf(const std::string& root, std::string_view pasteboard) {
  return root + "/" + std::string(pasteboard);
}

}  // namespace

bool isPasteboardName(std::string_view name) {
  // Refusing a leading dot also rules out . and .., and with no slash in the allowed set a name
  // stays one path component below the root.
  if (name.empty() || name.size() > kMaxPasteboardNameBytes || name.front() == '.' || name.front() == ' ') return false;
  for (char c : name) {
    const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == ' ' ||
                    c == '.' || c == '-' || c == '_';
    if (!ok) return false;
  }
  return true;
}

std::string formatPasteboardHeader(const PasteboardCopyInfo& info) {
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(info.created.time_since_epoch()).count();
  char tempo[64];
  // The parser refuses a tempo that is not finite, so such a one is written as 0, which stands for
  // none.
  const double t = std::isfinite(info.tempo) ? info.tempo : 0.0;
  // to_chars ignores the locale and writes the shortest text that reads back as the same double.
  // It adds no terminator, so one byte is held back for it.
  const auto r = std::to_chars(tempo, tempo + sizeof tempo - 1, t);
  *r.ptr = '\0';
  std::string h = kMagic;
  h += "name: " + escapeValue(info.copyName) + "\n";
  h += "sender: " + escapeValue(info.sender) + "\n";
  h += std::string("tempo: ") + tempo + "\n";
  h += "bytes: " + std::to_string(info.bytes) + "\n";
  h += "created: " + std::to_string(ms) + "\n";
  h += "\n";
  return h;
}

std::optional<std::pair<PasteboardCopyInfo, size_t>> parsePasteboardHeader(std::string_view bytes) {
  const std::string_view magic = kMagic;
  if (bytes.substr(0, magic.size()) != magic) return std::nullopt;
  // The search starts at the magic's own newline, so the end is found even when no lines follow
  // it. The cut to kMaxHeaderBytes keeps a long file without a blank line from being scanned to
  // its end.
  const size_t end = bytes.substr(0, kMaxHeaderBytes).find("\n\n", magic.size() - 1);
  if (end == std::string_view::npos) return std::nullopt;
  const size_t headerBytes = end + 2;
  PasteboardCopyInfo info;
  bool haveBytes = false;
  size_t at = magic.size();
  while (at < end + 1) {
    const size_t nl = bytes.find('\n', at);
    const std::string_view line = bytes.substr(at, nl - at);
    at = nl + 1;
    const size_t colon = line.find(": ");
    if (colon == std::string_view::npos) return std::nullopt;
    const std::string_view key = line.substr(0, colon), value = line.substr(colon + 2);
    if (key == "name" || key == "sender") {
      const std::optional<std::string> text = unescapeValue(value);
      if (!text) return std::nullopt;
      (key == "name" ? info.copyName : info.sender) = *text;
    } else if (key == "tempo") {
      double tempo = 0;
      // from_chars also reads inf and nan, hence the isfinite test.
      if (!parseNumber(value, &tempo) || !std::isfinite(tempo) || tempo < 0 || tempo > 1000) return std::nullopt;
      info.tempo = tempo;
    } else if (key == "bytes") {
      uint64_t n = 0;
      if (!parseNumber(value, &n) || n > kNamedPasteboardMaxBytes) return std::nullopt;
      info.bytes = n;
      haveBytes = true;
    } else if (key == "created") {
      // Only a time the clock can hold: its nanoseconds would overflow past about the year 2262.
      constexpr int64_t kMaxMs =
          std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::duration::max()).count();
      int64_t ms = 0;
      if (!parseNumber(value, &ms) || ms > kMaxMs || ms < -kMaxMs) return std::nullopt;
      info.created = std::chrono::system_clock::time_point(
          std::chrono::duration_cast<std::chrono::system_clock::duration>(std::chrono::milliseconds(ms)));
    }
    // Other keys belong to later versions of the format and are passed over.
  }
  // The other keys may be missing and keep their defaults, but without a length the caller could
  // not tell a whole file from a cut one.
  if (!haveBytes) return std::nullopt;
  return std::make_pair(std::move(info), headerBytes);
}

std::optional<std::string> NamedPasteboardStore::defaultRoot() {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  if (!runtime || runtime[0] != '/') return std::nullopt;
  return std::string(runtime) + "/" + kNamedPasteboardFolder;
}

NamedPasteboardStore::NamedPasteboardStore(std::string root) : root_(std::move(root)) {}

std::string NamedPasteboardStore::ensureRoot() const {
  return ensurePrivateFolder(root_);
}

std::string NamedPasteboardStore::put(std::string_view pasteboard, PasteboardCopyInfo info, std::string_view audio,
                                      const PasteboardProgress& progress) const {
  if (!isPasteboardName(pasteboard)) return "\"" + std::string(pasteboard) + "\" is not a pasteboard name";
  if (audio.size() > kNamedPasteboardMaxBytes) return "the copy is larger than a pasteboard holds";
  if (std::string e = ensureRoot(); !e.empty()) return e;
  const std::string folder = folderOf(root_, pasteboard);
  if (std::string e = ensurePrivateFolder(folder); !e.empty()) return e;

  info.pasteboard = std::string(pasteboard);
  info.bytes = audio.size();
  const std::string header = formatPasteboardHeader(info);

  // In the same folder as the target, so the rename stays within one file system, where it
  // replaces the old copy in one step.
  std::string temp = folder + "/.copy-XXXXXX";
  const int fd = mkostemp(temp.data(), O_CLOEXEC);
  if (fd < 0) return "cannot make a file in " + folder + ": " + systemError(errno);
  UniqueFd file(fd);
  // Callers build the message before the call, so errno is read before unlink can change it.
  auto fail = [&](const std::string& why) {
    unlink(temp.c_str());
    return why;
  };
  if (!writeAll(fd, header.data(), header.size())) return fail("cannot write " + temp + ": " + systemError(errno));
  // Blocks let progress be told along the way: 150,000 bytes go as 65,536, 65,536 and 18,928.
  // Empty audio makes no progress call.
  for (size_t done = 0; done < audio.size();) {
    const size_t n = std::min(kBlockBytes, audio.size() - done);
    if (!writeAll(fd, audio.data() + done, n)) return fail("cannot write " + temp + ": " + systemError(errno));
    done += n;
    if (progress) progress(done, audio.size());
  }
  // Flushed before the rename, or a crash could leave the final name on a file whose data never
  // reached the disk.
  if (fsync(fd) != 0) return fail("cannot flush " + temp + ": " + systemError(errno));
  const std::string target = folder + "/" + kNamedPasteboardCopyFile;
  if (rename(temp.c_str(), target.c_str()) != 0) return fail("cannot place " + target + ": " + systemError(errno));
  return {};
}

std::optional<PasteboardCopyInfo> NamedPasteboardStore::get(std::string_view pasteboard, std::string* audio,
                                                            std::string* error,
                                                            const PasteboardProgress& progress) const {
  auto fail = [&](std::string why) -> std::optional<PasteboardCopyInfo> {
    if (error) *error = std::move(why);
    return std::nullopt;
  };
  if (!isPasteboardName(pasteboard)) return fail("\"" + std::string(pasteboard) + "\" is not a pasteboard name");
  const std::string folder = folderOf(root_, pasteboard);
  if (!isPrivateFolder(root_) || !isPrivateFolder(folder)) return fail("the pasteboard holds nothing");
  const std::string path = folder + "/" + kNamedPasteboardCopyFile;
  // O_NOFOLLOW refuses a link in the copy's place, and O_NONBLOCK keeps open from waiting on a
  // FIFO with no writer. fstat then checks the very file that was opened.
  const int fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0)
    return fail(errno == ENOENT ? "the pasteboard holds nothing" : "cannot open " + path + ": " + systemError(errno));
  UniqueFd file(fd);
  struct stat st {};
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) return fail(path + " is not a regular file");

  std::string head(kMaxHeaderBytes, '\0');
  const ssize_t got = readFull(fd, head.data(), head.size());
  if (got < 0) return fail("cannot read " + path + ": " + systemError(errno));
  head.resize(static_cast<size_t>(got));
  auto parsed = parsePasteboardHeader(head);
  if (!parsed) return fail(path + " is not a pasteboard copy");
  PasteboardCopyInfo info = std::move(parsed->first);
  const size_t headerBytes = parsed->second;
  // Checked before the buffer is reserved, so a small file cannot claim a huge length and have
  // memory set aside for it.
  if (static_cast<uint64_t>(st.st_size) != headerBytes + info.bytes) return fail(path + " is cut short");
  info.pasteboard = std::string(pasteboard);

  std::string data;
  data.reserve(info.bytes);
  // The first read may have taken in audio as well: after a 100-byte header, head holds up to
  // 3,996 bytes of it. A copy that fits there whole skips the loop and makes no progress call.
  data.append(head, headerBytes, std::string::npos);
  std::string block(kBlockBytes, '\0');
  while (data.size() < info.bytes) {
    const size_t want = std::min<uint64_t>(kBlockBytes, info.bytes - data.size());
    const ssize_t n = readFull(fd, block.data(), want);
    if (n < 0) return fail("cannot read " + path + ": " + systemError(errno));
    // The size matched at fstat, so this means the file shrank while it was being read.
    if (n == 0) return fail(path + " is cut short");
    data.append(block, 0, static_cast<size_t>(n));
    if (progress) progress(data.size(), info.bytes);
  }
  if (data.size() != info.bytes) return fail(path + " is longer than its header says");
  // audio is touched only on success and may be null; the data is still read and checked then.
  if (audio) *audio = std::move(data);
  return info;
}

std::vector<PasteboardCopyInfo> NamedPasteboardStore::list() const {
  std::vector<PasteboardCopyInfo> copies;
  if (!isPrivateFolder(root_)) return copies;
  DIR* dir = opendir(root_.c_str());
  if (!dir) return copies;
  while (const dirent* e = readdir(dir)) {
    const std::string_view name = e->d_name;
    if (!isPasteboardName(name)) continue;
    const std::string folder = folderOf(root_, name);
    if (!isPrivateFolder(folder)) continue;
    const std::string path = folder + "/" + kNamedPasteboardCopyFile;
    const int fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) continue;
    UniqueFd file(fd);
    struct stat st {};
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) continue;
    std::string head(kMaxHeaderBytes, '\0');
    const ssize_t got = readFull(fd, head.data(), head.size());
    if (got <= 0) continue;
    head.resize(static_cast<size_t>(got));
    auto parsed = parsePasteboardHeader(head);
    if (!parsed || static_cast<uint64_t>(st.st_size) != parsed->second + parsed->first.bytes) continue;
    parsed->first.pasteboard = std::string(name);
    copies.push_back(std::move(parsed->first));
  }
  closedir(dir);
  std::sort(copies.begin(), copies.end(), [](const PasteboardCopyInfo& a, const PasteboardCopyInfo& b) {
    // Copies made at the same time go in name order, so the result does not depend on the order
    // readdir gives.
    return a.created != b.created ? a.created > b.created : a.pasteboard < b.pasteboard;
  });
  return copies;
}

std::string NamedPasteboardStore::clear(std::string_view pasteboard) const {
  if (!isPasteboardName(pasteboard)) return "\"" + std::string(pasteboard) + "\" is not a pasteboard name";
  const std::string folder = folderOf(root_, pasteboard);
  // No usable folder means nothing to clear, which counts as success, as does a copy already gone.
  if (!isPrivateFolder(folder)) return {};
  const std::string path = folder + "/" + kNamedPasteboardCopyFile;
  if (unlink(path.c_str()) != 0 && errno != ENOENT) return "cannot remove " + path + ": " + systemError(errno);
  // rmdir removes only an empty folder; its failure is ignored, as a temporary file from a put
  // under way may still be in there.
  rmdir(folder.c_str());
  return {};
}

}  // namespace fenz
