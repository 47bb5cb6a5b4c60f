#pragma once
// Patch files and patch URLs are outside input. A patch file is read through the media folder's
// module: opened without blocking, only when it is a regular file (a FIFO or a device of that name
// is refused, never read), and only up to the size cap. Its text goes through the capped decoder; a
// text that decodes is handed to the rack, whose status says whether the sound changed. Every way
// it can fail leaves the sound as it was and has one message for the user.

#include <QString>
#include <optional>
#include <string>
#include <string_view>

#include "host/rack/AudioRack.h"

namespace fenz {

// Far above any patch file (a few kilobytes of text); a larger file is not read.
inline constexpr long long kMaxPatchFileBytes = 4LL << 20;

enum class PatchFailure {
  kNone,
  kUnreadable,    // the file cannot be read (missing, no permission)
  kNotAFile,      // a folder, FIFO, device or socket of that name
  kTooLarge,      // past kMaxPatchFileBytes
  kNotEncoded,    // the text is not a compressed, encoded program
  kNotAProgram,   // it decodes, but the rack cannot read a whole program from it
  kNoInstrument,  // there is no instrument to load it into
};

struct PatchText {
  std::optional<std::string> text;  // the program coding text
  PatchFailure failure = PatchFailure::kNone;
  QString detail;  // the system's words for an unreadable file, what it is for kNotAFile
};

// The program coding text of a patch file. Safe on any thread; the application reads opened files
// on its worker, away from the main thread.
PatchText readPatchFile(const QString& path);
// The same of the file's bytes (pure: the fuzz target's way in).
PatchText decodePatchFile(std::string_view bytes);

PatchFailure failureOf(ProgramCodingStatus status);

// The alert text for a failure to load `what` (a file name, or empty for a patch link).
QString patchFailureMessage(PatchFailure failure, const QString& what, const QString& detail = {});

}  // namespace fenz
