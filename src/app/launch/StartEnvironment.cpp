/*
 * Checks for a desktop session and gives Qt a private runtime folder when XDG_RUNTIME_DIR names
 * none. prepareRuntimeFolderForQt builds the path from the temporary folder and the effective
 * user's name, then has prepareRuntimeFolder make or check it. The variable is set only when that
 * succeeds; otherwise the environment stays as it was.
 */
#include "app/launch/StartEnvironment.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <cerrno>
#include <cstdlib>
#include <vector>

namespace fenz {

namespace {

// An empty value counts as unset.
bool isSet(const char* value) {
  return value && *value;
}

// The user's name as Qt finds it for the runtime folder: the password entry's, else nothing.
std::string userNameOf(uid_t uid) {
  // sysconf gives -1 when it has no limit to report; 16384 bytes are used then.
  long size = sysconf(_SC_GETPW_R_SIZE_MAX);
  std::vector<char> buf(static_cast<size_t>(size > 0 ? size : 16384));
  passwd entry{};
  passwd* found = nullptr;
  // A uid without an entry can still return 0, with found left null.
  if (getpwuid_r(uid, &entry, buf.data(), buf.size(), &found) != 0 || !found || !found->pw_name) return {};
  return found->pw_name;
}

}  // namespace

std::optional<std::string> missingDesktopSession(const char* display, const char* waylandDisplay,
                                                 const char* qtPlatform) {
  if (isSet(display) || isSet(waylandDisplay) || isSet(qtPlatform)) return std::nullopt;
  return std::string(
      "fenzsynth: needs a desktop session to open its window (neither DISPLAY nor WAYLAND_DISPLAY is set); "
      "without one, fenzsynth-render plays a MIDI file through the synthesizer into a WAVE file");
}

std::string defaultRuntimeFolder(const std::string& tempPath, const std::string& userName) {
  return tempPath + "/runtime-" + userName;
}

std::optional<std::string> prepareRuntimeFolder(const std::string& folder, uid_t uid) {
  // Whatever already has this name passes here; the checks on the descriptor decide.
  if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return std::nullopt;
  // Opened without following a link, so what is checked is what is changed.
  const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  struct stat st {};
  const bool ours = fstat(fd, &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == uid;
  // The mask takes in the setuid, setgid and sticky bits, so 01700 is reset to 0700 just as 0755
  // is.
  const bool private_ = ours && ((st.st_mode & 07777) == 0700 || fchmod(fd, 0700) == 0);
  close(fd);
  if (!private_) return std::nullopt;
  return folder;
}

void prepareRuntimeFolderForQt() {
  if (isSet(std::getenv("XDG_RUNTIME_DIR"))) return;
  const uid_t uid = geteuid();
  const std::string folder = defaultRuntimeFolder(QFile::encodeName(QDir::tempPath()).toStdString(), userNameOf(uid));
  if (const std::optional<std::string> ready = prepareRuntimeFolder(folder, uid))
    setenv("XDG_RUNTIME_DIR", ready->c_str(), 1);
}

}  // namespace fenz
