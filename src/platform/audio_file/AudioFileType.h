#pragma once
// Naming an audio file after what it holds, not after its name: the extension for an imported or
// downloaded file, and the MIME type for a mail attachment.

#include <string>

namespace fenz {

// The extension of the file's real type ("wav", "aiff", "flac", "ogg", "mp3", ...); "wav" when
// the file cannot be opened as audio or its type has no name.
std::string audioFileExtension(const std::string& path);

// The MIME type of the file's real type; "audio/wav" when it cannot be named.
std::string audioFileMimeType(const std::string& path);

// The same names for a libsndfile format (major type and subtype bits).
std::string audioFileExtensionForFormat(int format);
std::string audioFileMimeTypeForFormat(int format);

}  // namespace fenz
