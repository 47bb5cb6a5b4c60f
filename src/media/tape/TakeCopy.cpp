/*
 * Copies a finished take into the media folder piece by piece. The bytes go into a NoReplaceFile
 * made in that folder, and place gives it its name just after the reading loop, so a read error or
 * a stop returns before the take has a name there.
 */
#include "media/tape/TakeCopy.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <optional>
#include <system_error>

#include "platform/folders/EnsureFolder.h"
#include "platform/folders/NoReplaceFile.h"

namespace fenz::media {

namespace {

std::string systemError(int err) {
  return std::error_code(err, std::generic_category()).message();
}

// The mode of the files placed in the media folder: the user's to share.
constexpr mode_t kMediaFileMode = 0644;

// Owns one descriptor and closes it on every way out. Copying is deleted because two owners would
// close the same number twice.
class Fd {
 public:
  explicit Fd(int fd) : fd_(fd) {}
  ~Fd() {
    if (fd_ >= 0) close(fd_);
  }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  int get() const { return fd_; }

 private:
  int fd_;
};

}  // namespace

TakeCopyResult copyTakeIntoFolder(const std::string& source, const std::string& mediaDir, std::string_view name,
                                  const std::atomic<bool>* stop) {
  TakeCopyResult r;
  // A regular file only, opened without blocking (a FIFO of that name must not hang the copy).
  Fd in(open(source.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
  if (in.get() < 0) {
    r.error = source + ": " + systemError(errno);
    return r;
  }
  struct stat st {};
  // Tests the descriptor already open, not the path again, so the file checked is the file read.
  if (fstat(in.get(), &st) != 0 || !S_ISREG(st.st_mode)) {
    r.error = source + ": not a regular file";
    return r;
  }
  const FolderStatus folder = ensureFolder(mediaDir, kSharedFolderMode);
  if (!folder) {
    r.error = folder.error;
    return r;
  }
  NoReplaceFile copy(mediaDir, ".take-");
  char buffer[1 << 16];
  // A write that fails ends the loop through ok().
  while (copy.ok()) {
    // Asked before each piece of up to 64 KiB, so quitting need not wait for a long take. A null
    // stop means the copy can't be interrupted.
    if (stop && stop->load(std::memory_order_acquire)) {
      r.error = "stopped as FenzSynth quits";
      return r;
    }
    const ssize_t n = read(in.get(), buffer, sizeof buffer);
    if (n < 0) {
      // A signal cut the read short before any data came; trying again loses nothing.
      if (errno == EINTR) continue;
      r.error = source + ": " + systemError(errno);
      return r;
    }
    if (n == 0) break;
    copy.write(std::string_view(buffer, static_cast<size_t>(n)));
  }
  const std::optional<std::string> placed = copy.place(name, kMediaFileMode);
  if (!placed) {
    r.error = copy.error();
    return r;
  }
  r.ok = true;
  // The path is the one place reports, not one put together from mediaDir and name.
  r.path = *placed;
  return r;
}

}  // namespace fenz::media
