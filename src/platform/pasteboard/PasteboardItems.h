#pragma once
// The general pasteboard's audio exchange between music programs: a file's bytes cut into items of
// 5,242,880 bytes, in order, each under the audio type identifier; the receiver joins the items
// back into the file. Pure functions.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace fenz {

// The size of every item but the last.
inline constexpr size_t kPasteboardItemBytes = 5242880;
// The type identifier each item holds its piece under.
inline constexpr char kPasteboardAudioType[] = "public.audio";
// The most a paste takes in: items past it are outside input we do not hold in memory.
inline constexpr size_t kPasteboardMaxBytes = size_t{1} << 31;

// bytes as 1 + size / itemBytes consecutive pieces, the last one shorter (empty when the size is an
// exact multiple, so an empty file is one empty item). The views point into bytes.
std::vector<std::string_view> splitPasteboardItems(std::string_view bytes, size_t itemBytes = kPasteboardItemBytes);

// The pieces joined in order, or false (out untouched) when together they pass maxBytes.
bool joinPasteboardItems(const std::vector<std::string_view>& pieces, std::string* out,
                         size_t maxBytes = kPasteboardMaxBytes);

}  // namespace fenz
