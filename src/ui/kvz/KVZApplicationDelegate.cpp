/*
 * Keeps one unowned pointer to the installed delegate; while it is null, shared() answers with a
 * local base object, so setting null restores the default.
 */
#include "ui/kvz/KVZApplicationDelegate.h"

namespace {
const KVZApplicationDelegate* gShared = nullptr;
}

bool KVZApplicationDelegate::shouldAutorotateToInterfaceOrientation(InterfaceOrientation) const {
  return false;
}

const KVZApplicationDelegate& KVZApplicationDelegate::shared() {
  static const KVZApplicationDelegate base;
  return gShared ? *gShared : base;
}

void KVZApplicationDelegate::setShared(const KVZApplicationDelegate* delegate) {
  gShared = delegate;
}
