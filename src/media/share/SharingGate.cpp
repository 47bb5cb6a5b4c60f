/*
 * Keeps one program-wide set of hooks, empty at first; a new registration replaces it whole.
 */
#include "media/share/SharingGate.h"

namespace fenz::media {

namespace {
SharingGateHooks& hooks() {
  static SharingGateHooks h;
  return h;
}
}  // namespace

void setSharingGateHooks(SharingGateHooks h) {
  hooks() = std::move(h);
}

const SharingGateHooks& sharingGateHooks() {
  return hooks();
}

}  // namespace fenz::media
