#pragma once
// The base of the application's delegate: the one place that decides, for every screen, whether
// it turns with the device. The base answers no; the application's own delegate derives from it.
// The application installs its delegate at start-up (setShared); until then the base answers.

#include "ui/kvz/InterfaceOrientation.h"

class KVZApplicationDelegate {
 public:
  virtual ~KVZApplicationDelegate() = default;
  virtual bool shouldAutorotateToInterfaceOrientation(InterfaceOrientation orientation) const;

  // The application's delegate (kept by the caller), or the base's answer when none is set.
  static const KVZApplicationDelegate& shared();
  static void setShared(const KVZApplicationDelegate* delegate);
};
