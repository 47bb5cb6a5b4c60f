#include "platform/midi_service/MidiService.h"

#include <cctype>

namespace fenz {

bool isMidiThroughName(std::string_view name) {
  // "midi", then one blank, dash or underscore (or none), then "through", in any case.
  auto lower = [](char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); };
  auto matchAt = [&](size_t i, std::string_view word) {
    if (i + word.size() > name.size()) return false;
    for (size_t k = 0; k < word.size(); ++k)
      if (lower(name[i + k]) != word[k]) return false;
    return true;
  };
  for (size_t i = 0; i < name.size(); ++i) {
    if (!matchAt(i, "midi")) continue;
    size_t j = i + 4;
    if (j < name.size() && (name[j] == ' ' || name[j] == '-' || name[j] == '_')) ++j;
    if (matchAt(j, "through")) return true;
  }
  return false;
}

}  // namespace fenz
