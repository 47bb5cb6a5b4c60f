/*
 * Looks up one key in the text of a user-dirs.dirs file and gives its folder as an absolute path
 * without trailing slashes. parseUserDirsEntry cuts the text into lines and hands those that are
 * not comments to valueOfLine, which gives none at the first thing that does not fit. A malformed
 * line therefore does not cancel an earlier good one.
 */
#include "platform/folders/UserDirsFile.h"

namespace fenz {

namespace {

bool isBlank(char c) {
  return c == ' ' || c == '\t';
}

std::string_view skipBlanks(std::string_view s) {
  while (!s.empty() && isBlank(s.front())) s.remove_prefix(1);
  return s;
}

// One line's value for key, or none when the line is about another key or not in the file's form.
std::optional<std::string> valueOfLine(std::string_view line, std::string_view key, std::string_view home) {
  line = skipBlanks(line);
  if (line.substr(0, key.size()) != key) return std::nullopt;
  line = skipBlanks(line.substr(key.size()));
  // Only blanks may stand between the key and "=", so the key "XDG_DOC" does not match a line for
  // "XDG_DOCUMENTS_DIR".
  if (line.empty() || line.front() != '=') return std::nullopt;
  line = skipBlanks(line.substr(1));
  if (line.empty() || line.front() != '"') return std::nullopt;
  line.remove_prefix(1);

  std::string out;
  constexpr std::string_view kHome = "$HOME";
  // $HOME must be a whole word: "$HOMER/x" is neither relative nor absolute and is refused below.
  const bool relative = line.substr(0, kHome.size()) == kHome &&
                        (line.size() == kHome.size() || line[kHome.size()] == '/' || line[kHome.size()] == '"');
  if (relative) {
    if (home.empty() || home.front() != '/') return std::nullopt;  // no home folder to be relative to
    while (home.size() > 1 && home.back() == '/') home.remove_suffix(1);
    // A root home adds nothing, so "$HOME/x" becomes "/x" and not "//x".
    out.assign(home == "/" ? "" : home);
    line.remove_prefix(kHome.size());
  } else if (line.empty() || line.front() != '/') {
    return std::nullopt;  // neither $HOME-relative nor absolute
  }
  bool closed = false;
  while (!line.empty()) {
    char c = line.front();
    line.remove_prefix(1);
    if (c == '"') {
      closed = true;
      break;
    }
    // The character after a backslash is taken literally, so an escaped quote does not close the
    // value.
    if (c == '\\' && !line.empty()) {
      c = line.front();
      line.remove_prefix(1);
    }
    out.push_back(c);
  }
  if (!closed) return std::nullopt;
  while (out.size() > 1 && out.back() == '/') out.pop_back();
  if (out.empty()) out = "/";  // "$HOME" when the home folder is the root
  return out;
}

}  // namespace

std::optional<std::string> parseUserDirsEntry(std::string_view fileText, std::string_view key, std::string_view home) {
  std::optional<std::string> found;
  while (!fileText.empty()) {
    const size_t nl = fileText.find('\n');
    std::string_view line = fileText.substr(0, nl);
    // The last line may lack a newline: find then gives npos, substr takes the rest, and emptying
    // the text ends the loop.
    fileText.remove_prefix(nl == std::string_view::npos ? fileText.size() : nl + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (skipBlanks(line).substr(0, 1) == "#") continue;
    if (std::optional<std::string> v = valueOfLine(line, key, home)) found = std::move(v);
  }
  return found;
}

}  // namespace fenz
