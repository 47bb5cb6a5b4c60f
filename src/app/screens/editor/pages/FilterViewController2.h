#pragma once
// A second filter page (form "FilterView2"): ten slots that whoever shows it binds; it binds none
// itself. A change from the control in slot 7 can change what the other slots show, so after it
// every control is refreshed from the rack.

#include "app/screens/editor/pages/EditPageController.h"

class FilterViewController2 : public EditPageController {
  Q_OBJECT

 public:
  static constexpr int kRefreshSlot = 7;

  explicit FilterViewController2(QObject* parent = nullptr);

 protected:
  void didReport(FenzControl* sender) override;
};
