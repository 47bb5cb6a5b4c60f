/*
 * Writes a file under a temporary name and then gives it its final name without ever replacing
 * another file. The bytes go in through write; place or placeAs then sets the mode, flushes,
 * closes and renames, so nothing can be written after them. The first failure is kept, removes the
 * temporary file and makes later calls fail at once. The destructor removes whatever was not
 * placed.
 */
#include "platform/folders/NoReplaceFile.h"

#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

#include "common/FenzPath.h"

namespace fenz {

namespace {

std::string systemError(int err) {
  return std::error_code(err, std::generic_category()).message();
}

constexpr int kAttempts = 100;  // free names tried while other programs take them first

}  // namespace

int moveWithoutReplacing(const std::string& from, const std::string& to) {
  if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
  // EINVAL and ENOSYS mean the flag or the call is not supported. Any other code, EEXIST above
  // all, is the real answer and goes to the caller.
  if (errno != EINVAL && errno != ENOSYS) return errno;
  // A file system without the flag: a hard link never replaces either.
  if (link(from.c_str(), to.c_str()) != 0) return errno;
  // After the link both names lead to the same file, so dropping the old one completes the move.
  unlink(from.c_str());
  return 0;
}

NoReplaceFile::NoReplaceFile(std::string folder, std::string_view prefix) : folder_(std::move(folder)) {
  std::string path = folder_ + "/" + std::string(prefix) + "XXXXXX";
  // mkostemp overwrites the six X in path with the name it chose, so path becomes tempPath_ only
  // after success.
  fd_ = mkostemp(path.data(), O_CLOEXEC);
  if (fd_ < 0) {
    failed(FileStep::kCreate, folder_, errno);
    return;
  }
  tempPath_ = std::move(path);
}

NoReplaceFile::~NoReplaceFile() {
  discard();
}

// Code 0 marks a refusal of our own and needs a reason, as there is no system text for it. The
// path is copied before discard, because callers pass tempPath_, which discard clears.
bool NoReplaceFile::failed(FileStep step, const std::string& path, int code, std::string reason) {
  if (!failed_) {
    failed_ = true;
    error_.step = step;
    error_.fault = code != 0 ? FileFault::kSystem : FileFault::kBadName;
    error_.path = path;
    error_.code = code;
    error_.reason = reason.empty() ? systemError(code) : std::move(reason);
  }
  discard();
  return false;
}

void NoReplaceFile::discard() {
  if (fd_ >= 0) {
    close(fd_);
    fd_ = -1;
  }
  if (!tempPath_.empty()) {
    unlink(tempPath_.c_str());
    tempPath_.clear();
  }
}

bool NoReplaceFile::write(std::string_view bytes) {
  if (!ok()) return false;
  while (!bytes.empty()) {
    const ssize_t w = ::write(fd_, bytes.data(), bytes.size());
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) return failed(FileStep::kWrite, tempPath_, w < 0 ? errno : EIO);
    bytes.remove_prefix(static_cast<size_t>(w));
  }
  return true;
}

bool NoReplaceFile::finish(mode_t mode) {
  if (!ok()) return false;
  // mkostemp makes the file for its owner alone, so the wanted mode is set here. Flushing before
  // the rename keeps the final name from appearing on content not yet on the disk.
  if (fchmod(fd_, mode) != 0 || fsync(fd_) != 0) return failed(FileStep::kFlush, tempPath_, errno);
  const int fd = fd_;
  // Forgotten before the close, so that discard cannot close the same number a second time after
  // an error.
  fd_ = -1;
  if (close(fd) != 0) return failed(FileStep::kFlush, tempPath_, errno);
  return true;
}

std::optional<std::string> NoReplaceFile::place(std::string_view name, mode_t mode) {
  if (!finish(mode)) return std::nullopt;
  for (int attempt = 0; attempt < kAttempts; ++attempt) {
    const std::optional<std::string> target = FenzUniquePath(folder_, name);
    if (!target) {
      failed(FileStep::kName, folder_, 0, "the name \"" + std::string(name) + "\" cannot be used for a file");
      return std::nullopt;
    }
    // Another program may take the name after FenzUniquePath found it free; EEXIST then asks for a
    // new one.
    const int err = moveWithoutReplacing(tempPath_, *target);
    if (err == 0) {
      // The file now lives under its final name, and an empty tempPath_ leaves the destructor
      // nothing to remove.
      tempPath_.clear();
      return target;
    }
    if (err != EEXIST) {
      failed(FileStep::kPlace, *target, err);
      return std::nullopt;
    }
  }
  failed(FileStep::kPlace, folder_, EEXIST, "no free name for \"" + std::string(name) + "\"");
  return std::nullopt;
}

std::optional<std::string> NoReplaceFile::placeAs(std::string_view name, mode_t mode) {
  if (!finish(mode)) return std::nullopt;
  const std::string target = folder_ + "/" + std::string(name);
  if (const int err = moveWithoutReplacing(tempPath_, target); err != 0) {
    failed(FileStep::kPlace, target, err);
    return std::nullopt;
  }
  tempPath_.clear();
  return target;
}

}  // namespace fenz
