#pragma once
// The base of every screen controller: it knows the main screen controller that owns it (set by
// whoever creates the screen; not owned) and has the two refreshes the main screen calls,
// updateController (the screen's own state) and updateGuiFromParams (its parameter controls).

#include <QPointer>

#include "ui/kvz/InterfaceOrientation.h"
#include "ui/kvz/KVZViewController.h"

class BaseViewController : public KVZViewController {
  Q_OBJECT

 public:
  using KVZViewController::KVZViewController;

  KVZViewController* mainViewController() const { return mainViewController_.data(); }
  void setMainViewController(KVZViewController* controller) { mainViewController_ = controller; }

  virtual void updateController() {}
  virtual void updateGuiFromParams() {}

  // The application delegate's answer, so one place decides for every screen.
  bool shouldAutorotateToInterfaceOrientation(InterfaceOrientation orientation) const;

 private:
  QPointer<KVZViewController> mainViewController_;
};
