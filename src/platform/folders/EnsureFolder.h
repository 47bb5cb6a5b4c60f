#pragma once
// Folders are made when first needed: ensureFolder creates a folder and every missing parent, and
// says why when it cannot, in the system's words. Private folders (data, private, log, records) are
// made readable by the user alone; the media folder is the user's to share.

#include <sys/types.h>

#include <string>

namespace fenz {

inline constexpr mode_t kPrivateFolderMode = 0700;
inline constexpr mode_t kSharedFolderMode = 0777;  // less the process's umask

struct FolderStatus {
  bool ok = false;
  std::string error;  // "<path>: <system error text>" when not ok
  explicit operator bool() const { return ok; }
};

// Makes path (and each missing parent) with mode; an existing folder is left as it is, mode and
// all. Fails when path or a parent is not a folder or cannot be made.
FolderStatus ensureFolder(const std::string& path, mode_t mode);

}  // namespace fenz
