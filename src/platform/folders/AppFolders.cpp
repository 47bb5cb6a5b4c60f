/*
 * Works out the paths of the program's folders from a few environment variables and the text of
 * user-dirs.dirs. systemFolders gathers both from the running process and passes them to
 * resolveFolders, which touches neither the disk nor the environment, so the same input gives the
 * same paths. An unset variable and an empty one count as the same.
 */
#include "platform/folders/AppFolders.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <vector>

#include "platform/folders/UserDirsFile.h"

namespace fenz {

namespace {

std::string envOr(const char* name) {
  const char* v = std::getenv(name);
  return v ? std::string(v) : std::string();
}

bool isAbsolute(const std::string& path) {
  return !path.empty() && path.front() == '/';
}

// Trailing slashes go first, so "/a//" and "b" give "/a/b", while the root gives "/b". An empty
// dir would also give "/b", an absolute path, so callers pass a non-empty one.
std::string join(std::string dir, std::string_view name) {
  while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
  if (dir != "/") dir.push_back('/');
  dir.append(name);
  return dir;
}

std::string homeOf(const FolderEnvironment& env) {
  return env.home.empty() ? std::string(".") : env.home;
}

std::string passwordHome() {
  long size = sysconf(_SC_GETPW_R_SIZE_MAX);
  // sysconf gives -1 when the system names no limit; 16384 bytes are used then.
  std::vector<char> buf(size > 0 ? static_cast<size_t>(size) : 16384);
  passwd pw{};
  passwd* found = nullptr;
  // getpwuid_r returns 0 with found null when the user has no entry, so both are checked. pw_dir
  // points into buf and is copied into the returned string before buf goes away.
  if (getpwuid_r(getuid(), &pw, buf.data(), buf.size(), &found) == 0 && found && found->pw_dir) return found->pw_dir;
  return {};
}

}  // namespace

FolderEnvironment FolderEnvironment::fromProcess() {
  FolderEnvironment env;
  env.home = envOr("HOME");
  if (env.home.empty()) env.home = passwordHome();
  env.xdgDataHome = envOr("XDG_DATA_HOME");
  env.xdgConfigHome = envOr("XDG_CONFIG_HOME");
  env.dataOverride = envOr("FENZ_DATA_DIR");
  env.mediaOverride = envOr("FENZ_MEDIA_DIR");
  return env;
}

std::string userDirsPath(const FolderEnvironment& env) {
  const std::string config = isAbsolute(env.xdgConfigHome) ? env.xdgConfigHome : join(homeOf(env), ".config");
  return join(config, "user-dirs.dirs");
}

AppFolders resolveFolders(const FolderEnvironment& env, std::optional<std::string_view> userDirsText) {
  AppFolders f;
  if (!env.dataOverride.empty()) {
    f.dataDir = env.dataOverride;
  } else {
    const std::string dataHome = isAbsolute(env.xdgDataHome) ? env.xdgDataHome : join(homeOf(env), ".local/share");
    f.dataDir = join(dataHome, "FenzSynth");
  }
  f.privateDir = join(f.dataDir, kPrivateFolderName);
  f.logDir = join(f.dataDir, kLogFolderName);
  f.recordsDir = join(f.privateDir, kRecordsFolderName);
  f.mailSpoolDir = join(f.privateDir, kMailSpoolFolderName);

  if (!env.mediaOverride.empty()) {
    f.mediaDir = env.mediaOverride;
  } else {
    std::optional<std::string> documents;
    // env.home goes in as it is, not as homeOf's ".": with no home known, a "$HOME/..." entry
    // yields nothing and the default below applies.
    if (userDirsText) documents = parseUserDirsEntry(*userDirsText, "XDG_DOCUMENTS_DIR", env.home);
    f.mediaDir = join(documents ? *documents : join(homeOf(env), "Documents"), kMediaFolderName);
  }
  return f;
}

AppFolders systemFolders() {
  const FolderEnvironment env = FolderEnvironment::fromProcess();
  std::optional<std::string> userDirs;
  if (std::ifstream in(userDirsPath(env), std::ios::binary); in) {
    std::ostringstream text;
    text << in.rdbuf();
    userDirs = text.str();
  }
  return resolveFolders(env, userDirs);
}

}  // namespace fenz
