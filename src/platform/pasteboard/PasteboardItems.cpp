/*
 * Cuts bytes into fixed-size views and joins such pieces back under a size limit, keeping no
 * state.
 */
#include "platform/pasteboard/PasteboardItems.h"

namespace fenz {

std::vector<std::string_view> splitPasteboardItems(std::string_view bytes, size_t itemBytes) {
  std::vector<std::string_view> pieces;
  if (itemBytes == 0) itemBytes = kPasteboardItemBytes;
  const size_t count = 1 + bytes.size() / itemBytes;
  pieces.reserve(count);
  // At an exact multiple the last offset equals the size, where substr still gives an empty view.
  for (size_t i = 0; i < count; ++i) pieces.push_back(bytes.substr(i * itemBytes, itemBytes));
  return pieces;
}

bool joinPasteboardItems(const std::vector<std::string_view>& pieces, std::string* out, size_t maxBytes) {
  size_t total = 0;
  for (std::string_view p : pieces) {
    // total never passes maxBytes, so the subtraction cannot wrap, as adding p.size() first might.
    if (p.size() > maxBytes - total) return false;
    total += p.size();
  }
  std::string joined;
  joined.reserve(total);
  for (std::string_view p : pieces) joined.append(p);
  *out = std::move(joined);
  return true;
}

}  // namespace fenz
