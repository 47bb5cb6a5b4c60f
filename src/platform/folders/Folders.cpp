/*
 * Finds the program's own folder and, starting from it, the folder with the resources. The
 * candidates are tried in order of preference, and a folder named by FENZ_RESOURCE_DIR is passed
 * over like the others when it lacks the wave file.
 */
#include "platform/folders/Folders.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <vector>

namespace fenz {

std::string executableDir() {
  char buf[4096];
  // readlink adds no terminating zero, so one byte is kept free for it.
  const ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
  if (n <= 0) return ".";
  buf[n] = '\0';
  return std::filesystem::path(buf).parent_path().string();
}

std::optional<std::string> findResourceDir() {
  namespace fs = std::filesystem;
  std::vector<fs::path> candidates;
  if (const char* env = std::getenv("FENZ_RESOURCE_DIR"); env && *env) candidates.emplace_back(env);
  const fs::path exe = executableDir();
  candidates.push_back(exe / "resources");
  candidates.push_back(exe.parent_path() / "resources");
  candidates.push_back(exe.parent_path().parent_path() / "resources");
  candidates.push_back(exe.parent_path() / "share" / "fenzsynth");
  for (const fs::path& dir : candidates) {
    std::error_code ec;
    // With ec, a candidate that cannot be examined counts as a miss instead of throwing.
    if (fs::is_regular_file(dir / "wave_0.bin", ec)) return dir.string();
  }
  return std::nullopt;
}

}  // namespace fenz
