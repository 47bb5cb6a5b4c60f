#pragma once
// Paths for files the program saves: a free name in a folder, and an audio file's real extension.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

// The longest file name, in bytes, that Linux file systems take (NAME_MAX).
inline constexpr size_t kFenzMaxNameBytes = 255;

// A path in folder that names no existing file: folder/name, else folder/base1.ext, base2.ext, ...
// The extension is split at the last dot that is not the name's first character. A name that would
// pass kFenzMaxNameBytes (a long name with its number) has its base cut, on a UTF-8 character
// boundary, to fit: a file of the longest name can be saved twice. Names from outside are refused
// (std::nullopt): empty, ".", "..", or holding "/" or a zero byte.
std::optional<std::string> FenzUniquePath(std::string_view folder, std::string_view name);

// What follows the last "/" of path, trailing slashes left out ("a/b/" gives "b", "/" gives "").
std::string_view FenzLastPathComponent(std::string_view path);

// The extension that belongs to an audio file's content ("wav", "aiff", "flac", ...); "wav" when the
// content is not recognised or the file cannot be read.
std::string FenzAudioExtensionFromContent(const char* path);
std::string FenzAudioExtensionFromBytes(const unsigned char* head, size_t length);
