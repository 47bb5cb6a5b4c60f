/*
 * Splits file names at one agreed dot and builds on that split to pick out patch files and to work
 * out a rename. Nothing here touches the disk: the caller acts on the returned Rename.
 */
#include "app/screens/sound/PatchListRules.h"

#include "app/screens/sound/PatchExport.h"
#include "platform/folders/SafeFileName.h"

namespace fenz::patch {

namespace {

size_t extensionDot(std::string_view name) {
  // "Warm.Pad.fenz" gives 8, the last dot; a dot at 0 marks a hidden name, not an extension.
  const size_t dot = name.rfind('.');
  return dot == std::string_view::npos || dot == 0 ? std::string_view::npos : dot;
}

}  // namespace

std::string_view nameStem(std::string_view name) {
  const size_t dot = extensionDot(name);
  return dot == std::string_view::npos ? name : name.substr(0, dot);
}

std::string_view nameExtension(std::string_view name) {
  const size_t dot = extensionDot(name);
  return dot == std::string_view::npos ? std::string_view() : name.substr(dot + 1);
}

bool isPatchFileName(std::string_view name) {
  // The test for a leading dot is needed for a name like ".x.fenz", whose extension does match.
  return !name.empty() && name.front() != '.' && nameExtension(name) == kExtension;
}

Rename renamedPatchName(std::string_view oldName, std::string_view typed) {
  Rename r;
  if (typed.empty()) return r;
  // Tested before the helper runs, which would turn the "/" into "_" and hide the refusal.
  if (typed.find('/') != std::string_view::npos) {
    r.kind = Rename::Kind::kRefused;
    r.reason = "a name cannot hold \u201C/\u201D";
    return r;
  }
  const std::string_view extension = nameExtension(oldName);
  const std::string_view oldStem = nameStem(oldName);
  r.newName = extension.empty() ? safeFileName(nameStem(typed), oldStem)
                                : safeFileNameWithExtension(nameStem(typed), extension, oldStem);
  // Compared after cleaning, so "Lead.txt" typed over "Lead.fenz" is no move. newName is filled
  // even then; go by kind.
  if (r.newName != oldName) r.kind = Rename::Kind::kMove;
  return r;
}

}  // namespace fenz::patch
