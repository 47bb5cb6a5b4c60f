/*
 * Builds the views of the fake screens: each load makes a new MainView without a parent, named and
 * sized as its screen was told.
 */
#include "app/support/AppHarness.h"
#include "ui/views/MainView.h"

namespace fenz::test {

QWidget* FakePerformScreen::loadView() {
  auto* v = new MainView;
  v->setObjectName(QString::fromStdString(name_));
  v->resize(size_);
  return v;
}

QWidget* FakePanelScreen::loadView() {
  auto* v = new MainView;
  v->setObjectName(QString::fromStdString(name_));
  v->resize(size_);
  return v;
}

}  // namespace fenz::test
