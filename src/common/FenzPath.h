#pragma once
// Paths for files the program saves: a free name in a folder, and an audio file's real extension.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

// A path in folder that names no existing file: folder/name, else folder/base1.ext, base2.ext, ...
// The extension is split at the last dot that is not the name's first character. Names from outside
// are refused (std::nullopt): empty, ".", "..", or holding "/" or a zero byte.
std::optional<std::string> FenzUniquePath(std::string_view folder, std::string_view name);

// The extension that belongs to an audio file's content ("wav", "aiff", "flac", ...); "wav" when the
// content is not recognised or the file cannot be read.
std::string FenzAudioExtensionFromContent(const char* path);
std::string FenzAudioExtensionFromBytes(const unsigned char* head, size_t length);
