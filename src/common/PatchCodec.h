#pragma once
// The patch-text codec: bytes are zlib-compressed, then written in a base64 alphabet whose last two
// characters are "+" and "-", with no "=" padding. Patch files, patch URLs, mail attachments, the
// sound record of MIDI files and the blobs inside bank files all use it.
//
// Results are std::string so they carry their length; a decoded text is also zero-terminated
// (std::string guarantees data()[size()] == 0). std::nullopt stands for "none": the input was not a
// valid encoding, zlib failed, or the decompressed data would pass kMaxUncompressedBytes.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

// Far above any program text (a few kilobytes); a text that inflates past it is refused.
constexpr size_t kMaxUncompressedBytes = size_t{1} << 20;

std::optional<std::string> compressBytesToBase64(const void* bytes, size_t length);
std::optional<std::string> compressStrToBase64(const char* str);  // the bytes without the terminator

// The lenient decoder: one trailing line feed is dropped, every character outside the alphabet counts
// as the last one (so "-" and "/" are the same), bytes after the end of the zlib stream are ignored.
std::optional<std::string> uncompressBytesFromBase64(std::string_view text);
std::optional<std::string> uncompressBytesFromBase64(const char* text, size_t* outLength = nullptr);
std::optional<std::string> uncompressStrFromBase64(const char* text);
