#pragma once
// The inter-app audio copy/paste kit ("Sonoma Pasteboard") as it stands on Linux: a copy tool and
// a paste tool, each a 480 x 320 panel the program shows over its window, and the kit's pasteboard,
// a named pasteboard of the user's (NamedPasteboardStore) that every program using the kit reads
// and writes, so audio copied in one FenzSynth is pasted in another. Copies and pastes run on a
// worker thread of the tool's; everything the program is told comes on the main thread, but the
// progress of each pasted block.
//
// The kit's delegates below are what a program answers; the paste target is a dictionary with
// "filepath", "displayname" and "hasdata", as the kit's own format has it.

#include <QString>
#include <QVariantMap>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/pasteboard/NamedPasteboardStore.h"

namespace fenz::media {

// The pasteboard every copy goes to.
inline constexpr char kSonomaPasteboardName[] = "Sonoma";
// The panel of each tool.
inline constexpr int kSonomaToolWidth = 480;
inline constexpr int kSonomaToolHeight = 320;

class SonomaKit {
 public:
  // The kit's pasteboard in the user's runtime folder (or in root, for tests).
  explicit SonomaKit(std::optional<std::string> root = std::nullopt);

  // Makes the pasteboard's folders; false (with the reason logged) when the runtime folder is
  // missing or not the user's.
  bool createPasteboard();
  // Reads again which programs have put audio on the kit's pasteboards.
  void refreshCompatibleApps();
  const std::vector<std::string>& compatibleApps() const { return apps_; }

  bool available() const { return store_.has_value(); }
  // The store, when there is a runtime folder.
  const NamedPasteboardStore* store() const { return store_ ? &*store_ : nullptr; }

 private:
  std::optional<NamedPasteboardStore> store_;
  std::vector<std::string> apps_;
};

// What the copy tool asks of the program.
class SonomaCopyDelegate {
 public:
  virtual ~SonomaCopyDelegate() = default;
  virtual std::string fileToCopy() = 0;  // the path of the audio file
  virtual std::string senderName() = 0;
  virtual double tempo() = 0;
  // A program may render the audio first; these answer whether, how far it is and when done.
  virtual bool shouldRender() = 0;
  virtual double renderProgress() = 0;
  virtual bool renderDone() = 0;
  virtual void previewPlay() = 0;
  virtual void previewStop() = 0;
  virtual bool isPreviewPlaying() = 0;
  virtual void copyToolClosed() = 0;
};

struct PastePosition {
  int64_t packet = 0;
  double seconds = 0;
};

// What the paste tool asks of the program.
class SonomaPasteDelegate {
 public:
  virtual ~SonomaPasteDelegate() = default;
  // The files the paste may go into: "filepath", "displayname", "hasdata".
  virtual std::vector<QVariantMap> pasteTargets() = 0;
  virtual int chosenTargetIndex() = 0;
  virtual PastePosition currentPosition() = 0;
  virtual void willPaste() = 0;
  virtual void didPaste() = 0;
  // Each block written, on the tool's worker thread.
  virtual void pastedBlock(uint64_t done, uint64_t total) = 0;
  virtual void pasteSucceeded(double tempo, int64_t packetPosition, const std::string& copyName) = 0;
  virtual void pasteToolClosed() = 0;
};

}  // namespace fenz::media
