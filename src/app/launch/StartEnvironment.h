#pragma once
// What the program settles about its environment before Qt starts: whether there is a desktop
// session to show a window in, and the private runtime folder where none is named.
//
// Without DISPLAY and WAYLAND_DISPLAY (and no QT_QPA_PLATFORM chosen) Qt aborts with advice to
// reinstall the program; the program says in one line what it needs instead. Without
// XDG_RUNTIME_DIR Qt picks <temp>/runtime-<user> itself and warns at every start; the program
// prepares that same folder first (made 0700, or an existing one of the user's set to 0700) and
// names it, so Qt finds it in order and says nothing.

#include <sys/types.h>

#include <optional>
#include <string>

namespace fenz {

// The one line to print when there is no desktop session to open a window in; none when there is
// one (or a Qt platform is chosen, which may need none). Each argument is the variable's value,
// null when unset.
std::optional<std::string> missingDesktopSession(const char* display, const char* waylandDisplay,
                                                 const char* qtPlatform);

// Qt's runtime folder for a user without XDG_RUNTIME_DIR: tempPath + "/runtime-" + userName.
std::string defaultRuntimeFolder(const std::string& tempPath, const std::string& userName);

// Makes the folder (mode 0700) or takes an existing one that is a real folder (not a link) owned
// by uid, setting it to 0700. Returns the folder, or none when it is not safe to use (a link, not a
// folder, someone else's) or cannot be made: Qt then decides and warns as it would.
std::optional<std::string> prepareRuntimeFolder(const std::string& folder, uid_t uid);

// For the process: when XDG_RUNTIME_DIR is unset or empty, prepares Qt's choice for this user
// (the temporary folder as Qt finds it) and sets XDG_RUNTIME_DIR to it. Call before Qt starts.
void prepareRuntimeFolderForQt();

}  // namespace fenz
