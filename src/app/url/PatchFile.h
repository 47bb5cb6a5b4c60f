#pragma once
// Patch files and patch URLs are outside input. Their text goes through the capped decoder; a text
// that decodes is handed to the rack, whose status says whether the sound changed. Every way it
// can fail leaves the sound as it was and has one message for the user.

#include <QString>
#include <optional>
#include <string>

#include "host/rack/AudioRack.h"

namespace fenz {

// Far above any patch file (a few kilobytes of text); a larger file is not read.
inline constexpr long long kMaxPatchFileBytes = 4LL << 20;

enum class PatchFailure {
  kNone,
  kUnreadable,    // the file cannot be read (missing, a folder, no permission)
  kTooLarge,      // past kMaxPatchFileBytes
  kNotEncoded,    // the text is not a compressed, encoded program
  kNotAProgram,   // it decodes, but the rack cannot read a whole program from it
  kNoInstrument,  // there is no instrument to load it into
};

struct PatchText {
  std::optional<std::string> text;  // the program coding text
  PatchFailure failure = PatchFailure::kNone;
  QString detail;  // the system's words for an unreadable file
};

// The program coding text of a patch file.
PatchText readPatchFile(const QString& path);

PatchFailure failureOf(ProgramCodingStatus status);

// The alert text for a failure to load `what` (a file name, or empty for a patch link).
QString patchFailureMessage(PatchFailure failure, const QString& what, const QString& detail = {});

}  // namespace fenz
