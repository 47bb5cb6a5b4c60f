#pragma once
// Reading user-dirs.dirs, the file in which xdg-user-dirs records the user's Documents, Music and
// other folders. Each line has the form XDG_xxx_DIR="$HOME/yyy" (yyy shell-escaped, relative to the
// home folder) or XDG_xxx_DIR="/yyy"; "#" starts a comment. Anything else is skipped, as
// xdg-user-dirs' own reader skips it.

#include <optional>
#include <string>
#include <string_view>

namespace fenz {

// The folder that fileText gives for key (for example "XDG_DOCUMENTS_DIR"), with $HOME replaced by
// home and backslash escapes undone; the last valid line for the key wins. None when the file names
// no valid value for it.
std::optional<std::string> parseUserDirsEntry(std::string_view fileText, std::string_view key, std::string_view home);

}  // namespace fenz
