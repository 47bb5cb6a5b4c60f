#pragma once
// Sounds leaving the program: a patch file is one program's coding text compressed and encoded by
// the patch codec, nothing else, named after the program's title with the extension "fenz"; a
// sound goes by mail as one such attachment, a bank as its 32. Pure functions, so the sound page's
// tests and its screen share them.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/mail/MailComposer.h"

namespace fenz::patch {

inline constexpr char kExtension[] = "fenz";
inline constexpr char kMimeType[] = "binary/octet-stream";
// Who signs the mails.
inline constexpr char kComposerName[] = "Zive Rozor OREV";
// The name of a title that leaves no file name.
inline constexpr char kUntitled[] = "Untitled";

// The bytes of a patch file; nothing when the text cannot be encoded.
std::optional<std::string> encodePatch(std::string_view codingText);

// The file a title is saved as: "Warm Pad.fenz". A title that cannot be a file name as it stands
// is made one by the safe-file-name helper: "" gives "Untitled.fenz" (never a hidden ".fenz"),
// "../x" gives "_x.fenz", a "/" becomes "_".
std::string patchFileName(std::string_view title);

// The title with percent escapes of its UTF-8 bytes, as the mail of a sound spells it: a blank is
// "%20", "Café" is "Caf%C3%A9", and "/" is "%2F" (so the attachment's name stays one name).
std::string escapeTitleForMail(std::string_view title);

struct ProgramText {
  std::string title;   // UTF-8
  std::string coding;  // the program coding text
};

// The mail of one sound: its escaped title as the subject and in the HTML body, and the encoded
// text as "<escaped title>.fenz". Nothing when the text cannot be encoded.
std::optional<MailMessage> soundMail(std::string_view title, std::string_view coding);
// The mail of a bank: one attachment per program in order, named by its title as it stands; a
// program whose text cannot be encoded is left out.
MailMessage bankMail(const std::vector<ProgramText>& programs);

}  // namespace fenz::patch
