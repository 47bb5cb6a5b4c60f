#pragma once
// The one way the program touches the files of the media folder, the folder the user keeps and
// shares: it lists one level of it with dates, reads a file, writes a whole file, copies an opened
// file in, removes and renames, and nothing else. The rules hold for every caller:
//   - Names are single plain names ("Warm Pad.fenz"): "", ".", "..", a "/" or a zero byte, and
//     hidden names (a leading dot) are refused as bad names, never taken as paths. Hidden names are
//     the module's own temporary files (".import-…", ".write-…"): the listing never shows them.
//   - Nothing is ever replaced: writes and copies go to a hidden temporary file in the folder,
//     flushed to the disk, then moved in by a rename that refuses to replace (NoReplaceFile); a
//     rename onto a taken name fails with "exists" and keeps both files.
//   - Reading opens without blocking and only regular files: a FIFO, a device, a socket or a folder
//     of that name is refused before a byte is read, and the size is capped.
// Every answer is a value or a FileError naming the step and the system's reason. Safe on any
// thread; the folder is made on the first write.

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/folders/FileResult.h"

namespace fenz {

// The mode of the files the program places there: the user's to share.
inline constexpr unsigned kMediaFileMode = 0644;

// ---- the name rules (pure)

// One name in a folder: not empty, ".", "..", and without "/" or a zero byte.
bool isPlainFileName(std::string_view name);
// A leading dot.
bool isHiddenFileName(std::string_view name);
// What the media folder takes and shows: plain and not hidden.
bool isMediaFileName(std::string_view name);

// ---- any folder

struct FolderEntry {
  std::string name;
  bool regularFile = false;  // a regular file (a link to one counts); else a folder, FIFO, ...
  uint64_t size = 0;
  std::chrono::system_clock::time_point modified;
};

// The entries directly in folder, by name (bytewise), without hidden ones; an entry removed while
// the folder is read (or a link that leads nowhere) is left out.
FileResult<std::vector<FolderEntry>> listFolder(const std::string& folder);

// The whole file at path when it is a regular file of at most maxBytes. The open never blocks: a
// FIFO or a device is refused (kNotRegular) and never read.
FileResult<std::string> readRegularFile(const std::string& path, uint64_t maxBytes);

// The first bytes of the regular file at path, at most count of them (fewer when the file is
// shorter), opened as readRegularFile opens it: a FIFO or a device is refused and never read.
FileResult<std::string> readRegularFileHead(const std::string& path, size_t count);

// The regular file at path opened for reading, as readRegularFile opens it (never blocking, never a
// FIFO or a device; the descriptor is blocking again once it is known to be a file): its
// descriptor, which the caller closes. For a reader that streams a file (an upload).
FileResult<int> openRegularFile(const std::string& path);

// ---- the media folder

// What a copy in progress is told and asked.
struct FileCopyControl {
  const std::atomic<bool>* stop = nullptr;      // set: the copy ends (kStopped), leaving nothing
  std::function<void(uint64_t copied)> copied;  // after each block, with the bytes so far
};

class MediaFolder {
 public:
  explicit MediaFolder(std::string path);

  const std::string& path() const { return path_; }
  // Whether a folder is named: an empty or relative path would act on the root or the working
  // folder, so such a folder lists nothing and refuses every change.
  bool isSet() const { return !path_.empty() && path_.front() == '/'; }
  // path/name, for a name listed or placed here.
  std::string pathOf(std::string_view name) const;

  // listFolder of the folder; a folder not made yet has no entries.
  FileResult<std::vector<FolderEntry>> list() const;
  FileResult<std::string> read(std::string_view name, uint64_t maxBytes) const;
  // The first count bytes of a file (the list tells a MIDI file by its first four).
  FileResult<std::string> readHead(std::string_view name, size_t count) const;

  // bytes as a new file of exactly that name: its path, or a kPlace error "exists" (EEXIST) when
  // a file has the name.
  FileResult<std::string> write(std::string_view name, std::string_view bytes) const;
  // bytes as a new file under name or, when taken, the next free numbered name (FenzUniquePath):
  // its path.
  FileResult<std::string> writeUnique(std::string_view name, std::string_view bytes) const;

  FileStatus remove(std::string_view name) const;
  // Renames from to to; "exists" (EEXIST) when to is taken, and both files stay.
  FileStatus move(std::string_view from, std::string_view to) const;

  // A copy of the regular file at source (anywhere) under name or the next free numbered name: its
  // path. The source may change meanwhile: unless its length at the end is the length it had at
  // the start and the length copied (and its time of change the same), the copy is torn (kChanged)
  // and nothing is placed.
  FileResult<std::string> importCopy(const std::string& source, std::string_view name,
                                     const FileCopyControl& control = {}) const;

 private:
  // A temporary file of bytes placed as name, or the next free numbered name when numbered.
  FileResult<std::string> writeNew(std::string_view name, std::string_view bytes, bool numbered) const;

  std::string path_;
};

}  // namespace fenz
