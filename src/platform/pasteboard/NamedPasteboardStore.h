#pragma once
// Named pasteboards for audio, shared by the programs of one user: what the copy/paste kit's copy
// tool puts down in one program and its paste tool picks up in another. Each pasteboard is a
// folder $XDG_RUNTIME_DIR/fenz-pasteboards/<name>/ holding its latest copy as one file, "copy": a
// short header (the copy's name, the program that made it, the tempo, the data's length and when it
// was made) and then the audio file's bytes. A copy is written to a temporary file in that folder
// and renamed over the last one, so a reader finds the old copy or the new one, never half of one.
//
// The folders are the user's alone (0700, owned by the user, never reached through a link); a
// store refuses a root or pasteboard folder that is not. Everything read back is outside input:
// the header is bounded and checked, the length capped. Calls block on the disk: the kit runs them
// on a worker thread.

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace fenz {

inline constexpr char kNamedPasteboardFolder[] = "fenz-pasteboards";
inline constexpr char kNamedPasteboardCopyFile[] = "copy";
// The longest copy a pasteboard takes.
inline constexpr uint64_t kNamedPasteboardMaxBytes = uint64_t{1} << 31;

struct PasteboardCopyInfo {
  std::string pasteboard;  // the pasteboard's name
  std::string copyName;    // the copied file's name as the copying program gave it
  std::string sender;      // the program that copied it
  double tempo = 0;        // beats per minute, 0 when the copy has none
  uint64_t bytes = 0;      // the audio file's length
  std::chrono::system_clock::time_point created;
};

// Told the bytes moved so far after each block (on the caller's thread).
using PasteboardProgress = std::function<void(uint64_t done, uint64_t total)>;

// A pasteboard name: a plain identifier of letters, digits, " ", ".", "-" and "_", not hidden, at
// most 64 bytes.
bool isPasteboardName(std::string_view name);

// The header's text and back (pure: what the reader checks).
std::string formatPasteboardHeader(const PasteboardCopyInfo& info);
// The header at the start of bytes: the info and the header's length, or none when it is missing,
// damaged or too long.
std::optional<std::pair<PasteboardCopyInfo, size_t>> parsePasteboardHeader(std::string_view bytes);

class NamedPasteboardStore {
 public:
  // $XDG_RUNTIME_DIR/fenz-pasteboards, or none when the variable is unset or relative.
  static std::optional<std::string> defaultRoot();

  explicit NamedPasteboardStore(std::string root);
  const std::string& root() const { return root_; }
  // Makes the root folder (the user's alone) when missing; an empty text, or why it cannot be used.
  std::string ensureRoot() const;

  // Puts audio down on pasteboard name as its copy, replacing the one it held. info's pasteboard and
  // bytes are filled in. An empty text, or why it failed.
  std::string put(std::string_view pasteboard, PasteboardCopyInfo info, std::string_view audio,
                  const PasteboardProgress& progress = {}) const;

  // The copy pasteboard holds: its info and audio, or none with *error.
  std::optional<PasteboardCopyInfo> get(std::string_view pasteboard, std::string* audio, std::string* error,
                                        const PasteboardProgress& progress = {}) const;

  // The copies on every pasteboard, newest first; an unreadable one is left out.
  std::vector<PasteboardCopyInfo> list() const;

  // Removes pasteboard name's copy (and its folder when empty).
  std::string clear(std::string_view pasteboard) const;

 private:
  std::string root_;
};

}  // namespace fenz
