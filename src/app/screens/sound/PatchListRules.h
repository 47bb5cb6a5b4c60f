#pragma once
// The patch-file list's rules on names, as pure functions: which files of the media folder it
// lists, and what a typed rename makes of a file's name.

#include <string>
#include <string_view>

namespace fenz::patch {

// A patch file: a name whose extension is exactly "fenz" (the part after the last dot that is not
// the first character), not hidden.
bool isPatchFileName(std::string_view name);

// The name without and with its extension split as above: "Warm.Pad.fenz" is "Warm.Pad" and
// "fenz"; ".hidden" and "plain" have no extension.
std::string_view nameStem(std::string_view name);
std::string_view nameExtension(std::string_view name);

struct Rename {
  enum class Kind {
    kNothing,  // no text, or it names the file as it is
    kRefused,  // the typed name cannot name a file here (reason says why)
    kMove,     // move the file to newName
  };
  Kind kind = Kind::kNothing;
  std::string newName;
  std::string reason;
};

// A rename typed over oldName: the typed name less its extension, with oldName's extension, so a
// patch file stays a patch file ("Bass" and "Bass.txt" over "Lead.fenz" both give "Bass.fenz").
// A "/" is refused rather than changed; anything else a file name cannot hold goes through the
// safe-file-name helper (a name left empty keeps the old stem).
Rename renamedPatchName(std::string_view oldName, std::string_view typed);

}  // namespace fenz::patch
