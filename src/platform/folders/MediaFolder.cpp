/*
 * Reads, lists, writes, renames, removes and copies files of one folder, returning each failure as
 * a FileError. The reading functions and importCopy share openRegular, which lets only regular
 * files through, and readSome, which hides interrupted reads. Changes check the folder and the
 * names first, then act; new content goes into a NoReplaceFile and gets its final name only as the
 * last step. A MediaFolder holds nothing but its path, so its methods depend on no earlier call
 * and look at the disk afresh each time.
 */
#include "platform/folders/MediaFolder.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <system_error>

#include "platform/folders/EnsureFolder.h"
#include "platform/folders/NoReplaceFile.h"
#include "platform/folders/UniqueFd.h"

namespace fenz {

namespace {

// 65536 bytes, the most one read asks for. The buffers of this size lie on the stack, so raising
// it raises the stack a calling thread needs.
constexpr size_t kBlockBytes = 1 << 16;

FileError systemError(FileStep step, std::string path, int code) {
  return {step, FileFault::kSystem, std::move(path), code, std::error_code(code, std::generic_category()).message()};
}

FileError refusal(FileStep step, FileFault fault, std::string path, std::string reason) {
  return {step, fault, std::move(path), 0, std::move(reason)};
}

// What a thing that is not a regular file is, in a few words.
std::string kindOf(mode_t mode) {
  if (S_ISDIR(mode)) return "it is a folder";
  if (S_ISFIFO(mode)) return "it is a FIFO";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "it is a device";
  if (S_ISSOCK(mode)) return "it is a socket";
  return "it is not a regular file";
}

FileError tooLarge(std::string path, uint64_t maxBytes) {
  return refusal(FileStep::kRead, FileFault::kTooLarge, std::move(path),
                 "it is larger than " + std::to_string(maxBytes) + " bytes");
}

// Seconds and nanoseconds are added before the cast, so the fraction is kept as finely as the
// system clock's own tick allows.
std::chrono::system_clock::time_point timeOf(const struct timespec& t) {
  return std::chrono::system_clock::time_point(std::chrono::duration_cast<std::chrono::system_clock::duration>(
      std::chrono::seconds(t.tv_sec) + std::chrono::nanoseconds(t.tv_nsec)));
}


// Opens path for reading if it is a regular file, without blocking: what it is is asked before the
// open (so a device is never opened) and again of what was opened (it may have been swapped in
// between). The descriptor, or -1 with the error.
int openRegular(const std::string& path, struct stat* st, FileError* error) {
  if (stat(path.c_str(), st) != 0) {
    *error = systemError(FileStep::kOpen, path, errno);
    return -1;
  }
  if (!S_ISREG(st->st_mode)) {
    *error = refusal(FileStep::kOpen, FileFault::kNotRegular, path, kindOf(st->st_mode));
    return -1;
  }
  int fd;
  do {
    // O_NONBLOCK keeps the open from waiting for a writer should the path have become a FIFO since
    // the stat, O_NOCTTY keeps a terminal from becoming the controlling one, and O_CLOEXEC keeps
    // the descriptor out of programs started later.
    fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) {
    *error = systemError(FileStep::kOpen, path, errno);
    return -1;
  }
  // fstat asks about the opened file itself, which no later rename of the path can change. It also
  // refills st, so callers get the size and time of what they will read.
  if (fstat(fd, st) != 0 || !S_ISREG(st->st_mode)) {
    *error = S_ISREG(st->st_mode) ? systemError(FileStep::kOpen, path, errno)
                                  : refusal(FileStep::kOpen, FileFault::kNotRegular, path, kindOf(st->st_mode));
    close(fd);
    return -1;
  }
  return fd;
}

// One block at most; 0 at the end, -1 with errno.
ssize_t readSome(int fd, char* buffer, size_t size) {
  // A signal that interrupts the read before any byte arrives gives EINTR, which is no fault of
  // the file, so the read is simply repeated.
  for (;;) {
    const ssize_t n = ::read(fd, buffer, size);
    if (n >= 0 || errno != EINTR) return n;
  }
}

// Adds a slash only where one is lacking: "/m" and "a" give "/m/a", while "/" and "a" give "/a"
// and not "//a".
std::string joined(const std::string& folder, std::string_view name) {
  std::string path = folder;
  if (path.empty() || path.back() != '/') path.push_back('/');
  path.append(name);
  return path;
}

}  // namespace

bool isPlainFileName(std::string_view name) {
  return !name.empty() && name != "." && name != ".." && name.find('/') == std::string_view::npos &&
         name.find('\0') == std::string_view::npos;
}

bool isHiddenFileName(std::string_view name) {
  return !name.empty() && name.front() == '.';
}

bool isMediaFileName(std::string_view name) {
  return isPlainFileName(name) && !isHiddenFileName(name);
}

FileResult<std::vector<FolderEntry>> listFolder(const std::string& folder) {
  DIR* dir = opendir(folder.c_str());
  if (!dir) return systemError(FileStep::kList, folder, errno);
  std::vector<FolderEntry> entries;
  int failure = 0;
  for (;;) {
    // readdir returns null both at the end and on an error, and only errno tells them apart. It
    // must be cleared before each call, as the fstatat of the previous entry may have left a value
    // in it.
    errno = 0;
    const dirent* e = readdir(dir);
    if (!e) {
      failure = errno;
      break;
    }
    const std::string_view name(e->d_name);
    if (isHiddenFileName(name)) continue;  // ".", "..", and every temporary file
    struct stat st {};
    if (fstatat(dirfd(dir), e->d_name, &st, 0) != 0) continue;  // gone meanwhile, or a link to nothing
    FolderEntry entry;
    entry.name = std::string(name);
    entry.regularFile = S_ISREG(st.st_mode);
    // The st_size of a folder or device is no content length, so such entries show 0.
    entry.size = entry.regularFile ? static_cast<uint64_t>(st.st_size) : 0;
    entry.modified = timeOf(st.st_mtim);
    entries.push_back(std::move(entry));
  }
  closedir(dir);
  // An error midway drops the entries gathered so far; a partial list is not passed off as the
  // whole folder. The code was saved in failure because closedir may change errno.
  if (failure != 0) return systemError(FileStep::kList, folder, failure);
  std::sort(entries.begin(), entries.end(), [](const FolderEntry& a, const FolderEntry& b) { return a.name < b.name; });
  return entries;
}

FileResult<std::string> readRegularFile(const std::string& path, uint64_t maxBytes) {
  struct stat st {};
  FileError error;
  const UniqueFd fd(openRegular(path, &st, &error));
  if (fd.get() < 0) return error;
  // Refuses by the size at opening, before anything is read, and so also bounds the reserve below
  // by maxBytes.
  if (static_cast<uint64_t>(st.st_size) > maxBytes) return tooLarge(path, maxBytes);
  std::string bytes;
  bytes.reserve(static_cast<size_t>(st.st_size));
  char buffer[kBlockBytes];
  for (;;) {
    const ssize_t n = readSome(fd.get(), buffer, sizeof buffer);
    if (n < 0) return systemError(FileStep::kRead, path, errno);
    if (n == 0) break;
    // Checked before the append, so bytes never exceeds maxBytes: with a limit of 100, 90 bytes
    // held and 20 more read, 110 is refused.
    if (bytes.size() + static_cast<size_t>(n) > maxBytes) return tooLarge(path, maxBytes);  // it grew meanwhile
    bytes.append(buffer, static_cast<size_t>(n));
  }
  return bytes;
}

FileResult<int> openRegularFile(const std::string& path) {
  struct stat st {};
  FileError error;
  const int fd = openRegular(path, &st, &error);
  if (fd < 0) return error;
  // O_NONBLOCK served only the opening. The flags are read first so that clearing this one leaves
  // the others as they are.
  const int flags = fcntl(fd, F_GETFL);
  if (flags < 0 || fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
    error = systemError(FileStep::kOpen, path, errno);
    close(fd);
    return error;
  }
  return fd;
}

FileResult<std::string> readRegularFileHead(const std::string& path, size_t count) {
  struct stat st {};
  FileError error;
  const UniqueFd fd(openRegular(path, &st, &error));
  if (fd.get() < 0) return error;
  // All count bytes are allocated before reading, whatever the file's size, so count should stay
  // small. A read may return less than asked, hence the loop; a 3-byte file read with count 4 ends
  // with got at 3 and is cut to that.
  std::string bytes(count, '\0');
  size_t got = 0;
  while (got < count) {
    const ssize_t n = readSome(fd.get(), bytes.data() + got, count - got);
    if (n < 0) return systemError(FileStep::kRead, path, errno);
    if (n == 0) break;
    got += static_cast<size_t>(n);
  }
  bytes.resize(got);
  return bytes;
}

// Trailing slashes go, but a lone "/" stays: "/media//" becomes "/media". An empty path stays
// empty and leaves the folder unset.
MediaFolder::MediaFolder(std::string path) : path_(std::move(path)) {
  while (path_.size() > 1 && path_.back() == '/') path_.pop_back();
}

std::string MediaFolder::pathOf(std::string_view name) const {
  return joined(path_, name);
}

namespace {

// Called once a check has failed. With a folder set, a name that is still plain can only have
// failed for its leading dot, which is how the two reasons are told apart.
FileError badName(const MediaFolder& folder, std::string_view name) {
  if (!folder.isSet()) return refusal(FileStep::kName, FileFault::kBadName, std::string(name), "no media folder is set");
  return refusal(FileStep::kName, FileFault::kBadName, folder.pathOf(name),
                 isPlainFileName(name) ? "a hidden name" : "not a plain file name");
}

FileResult<std::string> placed(NoReplaceFile& file, const std::optional<std::string>& path) {
  if (!path) return file.fileError();
  return *path;
}

}  // namespace

FileResult<std::vector<FolderEntry>> MediaFolder::list() const {
  if (!isSet()) return std::vector<FolderEntry>{};
  FileResult<std::vector<FolderEntry>> entries = listFolder(path_);
  // Only a missing folder counts as empty, since it is made at the first write. Other errors, such
  // as a denied permission, reach the caller.
  if (!entries && entries.error().code == ENOENT) return std::vector<FolderEntry>{};
  return entries;
}

FileResult<std::string> MediaFolder::read(std::string_view name, uint64_t maxBytes) const {
  if (!isSet() || !isMediaFileName(name)) return badName(*this, name);
  return readRegularFile(pathOf(name), maxBytes);
}

FileResult<std::string> MediaFolder::readHead(std::string_view name, size_t count) const {
  if (!isMediaFileName(name)) return badName(*this, name);
  return readRegularFileHead(pathOf(name), count);
}

FileResult<std::string> MediaFolder::write(std::string_view name, std::string_view bytes) const {
  return writeNew(name, bytes, false);
}

FileResult<std::string> MediaFolder::writeUnique(std::string_view name, std::string_view bytes) const {
  return writeNew(name, bytes, true);
}

FileResult<std::string> MediaFolder::writeNew(std::string_view name, std::string_view bytes, bool numbered) const {
  if (!isSet() || !isMediaFileName(name)) return badName(*this, name);
  // The folder must exist before the temporary file is created inside it.
  if (const FolderStatus made = ensureFolder(path_, kSharedFolderMode); !made)
    return refusal(FileStep::kCreate, FileFault::kSystem, path_, made.error);
  NoReplaceFile file(path_, ".write-");
  // The result of write needs no check here: a failure stays in file, place and placeAs then give
  // none, and placed returns that first error.
  file.write(bytes);
  return placed(file, numbered ? file.place(name, kMediaFileMode) : file.placeAs(name, kMediaFileMode));
}

FileStatus MediaFolder::remove(std::string_view name) const {
  if (!isSet() || !isMediaFileName(name)) return badName(*this, name);
  const std::string path = pathOf(name);
  // unlink takes away a symbolic link itself and not the file it leads to.
  if (unlink(path.c_str()) != 0) return systemError(FileStep::kRemove, path, errno);
  return Done{};
}

FileStatus MediaFolder::move(std::string_view from, std::string_view to) const {
  if (!isSet() || !isMediaFileName(from)) return badName(*this, from);
  if (!isMediaFileName(to)) return badName(*this, to);
  const std::string source = pathOf(from);
  struct stat st {};
  // Asking for the source first lets a missing one be reported under its own path; an error of the
  // rename below is reported under the target's. lstat does not follow links, so a link that leads
  // nowhere can still be renamed.
  if (lstat(source.c_str(), &st) != 0) return systemError(FileStep::kMove, source, errno);
  if (const int err = moveWithoutReplacing(source, pathOf(to)); err != 0)
    return systemError(FileStep::kMove, pathOf(to), err);
  return Done{};
}

FileResult<std::string> MediaFolder::importCopy(const std::string& source, std::string_view name,
                                                const FileCopyControl& control) const {
  if (!isSet() || !isMediaFileName(name)) return badName(*this, name);
  struct stat start {};
  FileError error;
  // The source is opened before the folder is made, so a source that is refused leaves no new
  // folder behind.
  const UniqueFd in(openRegular(source, &start, &error));
  if (in.get() < 0) return error;
  if (const FolderStatus made = ensureFolder(path_, kSharedFolderMode); !made)
    return refusal(FileStep::kCreate, FileFault::kSystem, path_, made.error);

  NoReplaceFile copy(path_, ".import-");
  uint64_t copied = 0;
  char buffer[kBlockBytes];
  while (copy.ok()) {
    // Asked before each block, so a stop takes effect after at most one more read and write.
    // Returning here destroys copy, which removes the temporary file.
    if (control.stop && control.stop->load(std::memory_order_acquire))
      return refusal(FileStep::kCopy, FileFault::kStopped, source, "stopped as FenzSynth quits");
    const ssize_t n = readSome(in.get(), buffer, sizeof buffer);
    if (n < 0) return systemError(FileStep::kRead, source, errno);
    if (n == 0) break;
    copy.write(std::string_view(buffer, static_cast<size_t>(n)));
    copied += static_cast<uint64_t>(n);
    // Runs on the copying thread and gets the total, not the step: a file of 150000 bytes read in
    // full blocks reports 65536, 131072, then 150000.
    if (control.copied) control.copied(copied);
  }
  // A failed write ends the loop through copy.ok(), not through a return, and its error is handed
  // on here.
  if (!copy.ok()) return copy.fileError();

  // A file cut short or written to while it was read gives a copy that is neither its old nor its
  // new content: never place that as if it were the file.
  struct stat end {};
  if (fstat(in.get(), &end) != 0) return systemError(FileStep::kRead, source, errno);
  // Lengths alone miss a rewrite in place, which the modification time shows. A file of 1000 bytes
  // cut to 600 during the copy gives copied 600 against a start of 1000, and is refused.
  const bool same = static_cast<uint64_t>(start.st_size) == copied && static_cast<uint64_t>(end.st_size) == copied &&
                    start.st_mtim.tv_sec == end.st_mtim.tv_sec && start.st_mtim.tv_nsec == end.st_mtim.tv_nsec;
  if (!same)
    return refusal(FileStep::kCopy, FileFault::kChanged, source,
                   "it changed while it was copied (" + std::to_string(copied) + " of " +
                       std::to_string(static_cast<uint64_t>(start.st_size)) + " bytes read)");
  return placed(copy, copy.place(name, kMediaFileMode));
}

}  // namespace fenz
