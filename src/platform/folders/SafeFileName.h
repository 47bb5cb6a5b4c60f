#pragma once
// Names that become file names: a program's title saved as a patch file, a take saved under the
// sound's name, a name typed in a list, a mail's subject. Whatever the text, the name names one
// file in its folder and shows in the media list: no path separator, never empty, ".", ".." or
// hidden (a leading dot: the program's own temporary files are hidden, and the list never shows
// them), no control character or byte that is not UTF-8 (it would show as garbage or act on a
// terminal), and short enough that FenzUniquePath can still add its number within the file
// system's 255 bytes. Pure functions.

#include <cstddef>
#include <string>
#include <string_view>

#include "common/FenzPath.h"

namespace fenz {

// Room a safe name leaves for the number FenzUniquePath adds ("Warm Pad1234567.fenz").
inline constexpr size_t kFileNumberRoom = 7;
// The longest safe name, in bytes.
inline constexpr size_t kMaxSafeNameBytes = kFenzMaxNameBytes - kFileNumberRoom;
// The name of a file whose title leaves nothing (an empty program title saved as a patch file).
inline constexpr char kUntitledFileName[] = "Untitled";

// name as a safe file name: "/", control characters (C1 ones too) and bytes that are not valid
// UTF-8 become "_"; leading dots go; a name left empty becomes fallback (a plain name the caller
// chooses, such as "Untitled"); a long name is cut on a character boundary, keeping a short
// extension, to kMaxSafeNameBytes.
std::string safeFileName(std::string_view name, std::string_view fallback);

// A title with an extension: "Warm Pad" and "fenz" give "Warm Pad.fenz"; a title that leaves
// nothing gives fallback + ".fenz", never the hidden ".fenz". The title is made safe as above and
// cut so that the whole name fits kMaxSafeNameBytes; extension is the program's own.
std::string safeFileNameWithExtension(std::string_view title, std::string_view extension, std::string_view fallback);

// A name the file system gave (an opened file's), kept byte for byte but for leading dots, so that
// its copy in the media folder is not hidden; fallback when nothing is left.
std::string visibleFileName(std::string_view name, std::string_view fallback);

}  // namespace fenz
