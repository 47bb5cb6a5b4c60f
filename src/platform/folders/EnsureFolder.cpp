#include "platform/folders/EnsureFolder.h"

#include <sys/stat.h>

#include <cerrno>
#include <system_error>

namespace fenz {

namespace {

FolderStatus failure(const std::string& path, int err) {
  return {false, path + ": " + std::error_code(err, std::generic_category()).message()};
}

}  // namespace

FolderStatus ensureFolder(const std::string& path, mode_t mode) {
  if (path.empty()) return failure(path, ENOENT);
  // Each prefix that ends before a "/" is a parent; the whole path is the last step.
  for (size_t end = 1; end <= path.size(); ++end) {
    if (end < path.size() && path[end] != '/') continue;
    if (path[end - 1] == '/') continue;  // a doubled or trailing slash
    const std::string prefix = path.substr(0, end);
    struct stat st {};
    if (stat(prefix.c_str(), &st) == 0) {
      if (!S_ISDIR(st.st_mode)) return failure(prefix, ENOTDIR);
      continue;
    }
    if (errno != ENOENT) return failure(prefix, errno);
    if (mkdir(prefix.c_str(), mode) != 0 && errno != EEXIST) return failure(prefix, errno);
    if (stat(prefix.c_str(), &st) != 0) return failure(prefix, errno);
    if (!S_ISDIR(st.st_mode)) return failure(prefix, ENOTDIR);
  }
  return {true, {}};
}

}  // namespace fenz
