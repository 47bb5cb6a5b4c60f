/*
 * Hands each screen's rotation question to the shared application delegate, whose answer is
 * returned unchanged.
 */
#include "ui/views/BaseViewController.h"

#include "ui/kvz/KVZApplicationDelegate.h"

bool BaseViewController::shouldAutorotateToInterfaceOrientation(InterfaceOrientation orientation) const {
  return KVZApplicationDelegate::shared().shouldAutorotateToInterfaceOrientation(orientation);
}
