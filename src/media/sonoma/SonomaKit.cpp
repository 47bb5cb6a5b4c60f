/*
 * Sets up the store behind the kit when a runtime folder or an explicit root is given, and gathers
 * the sender names found on its copies.
 */
#include "media/sonoma/SonomaKit.h"

#include <algorithm>

#include "common/FenzLog.h"
#include "common/FenzText.h"

namespace fenz::media {

SonomaKit::SonomaKit(std::optional<std::string> root) {
  if (!root) root = NamedPasteboardStore::defaultRoot();
  if (root) store_.emplace(*root);
}

bool SonomaKit::createPasteboard() {
  if (!store_) {
    FenzLog("Sonoma Pasteboard: no runtime folder (XDG_RUNTIME_DIR) to keep pasteboards in");
    return false;
  }
  if (const std::string error = store_->ensureRoot(); !error.empty()) {
    FenzLog("Sonoma Pasteboard: %s", FenzPrintable(error).c_str());
    return false;
  }
  return true;
}

// Names keep the order of their first copy: senders A, B, A give A, B. Copies without a sender are
// skipped.
void SonomaKit::refreshCompatibleApps() {
  apps_.clear();
  if (!store_) return;
  for (const PasteboardCopyInfo& c : store_->list())
    if (!c.sender.empty() && std::find(apps_.begin(), apps_.end(), c.sender) == apps_.end()) apps_.push_back(c.sender);
}

}  // namespace fenz::media
