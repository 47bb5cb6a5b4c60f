#pragma once
// Writes a generated resource beside its target and renames it into place, so a build never
// leaves half a file under the real name.

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

inline bool writeGeneratedFile(const char* tool, const std::string& path, const void* data, size_t size) {
  const std::string tmp = path + ".tmp";
  std::FILE* f = std::fopen(tmp.c_str(), "wb");
  if (!f) {
    std::fprintf(stderr, "%s: cannot create %s: %s\n", tool, tmp.c_str(), std::strerror(errno));
    return false;
  }
  const bool written = std::fwrite(data, 1, size, f) == size;
  const bool closed = std::fclose(f) == 0;
  if (!written || !closed || std::rename(tmp.c_str(), path.c_str()) != 0) {
    std::fprintf(stderr, "%s: cannot write %s: %s\n", tool, path.c_str(), std::strerror(errno));
    std::remove(tmp.c_str());
    return false;
  }
  return true;
}
