/*
 * Passes an empty table, so loading binds nothing.
 */
#include "app/screens/editor/pages/FilterViewController2.h"

#include "ui/kvz/KVZForms.h"
#include "ui_FilterView2-iPad.h"
#include "ui_FilterView2.h"

FilterViewController2::FilterViewController2(QObject* parent)
    : EditPageController({}, &KVZMakeFamilyForm<Ui::FilterView2, Ui::FilterView2IPad>, parent) {}

void FilterViewController2::didReport(FenzControl* sender) {
  // Without the null test, a null sender would match an absent control.
  if (sender && sender == control(kRefreshSlot)) updateGuiFromParams();
}
