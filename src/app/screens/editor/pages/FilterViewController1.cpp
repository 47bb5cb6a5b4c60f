/*
 * Gives the base ten voice bindings and a maker for either family's form.
 */
#include "app/screens/editor/pages/FilterViewController1.h"

#include "ui/kvz/KVZForms.h"
#include "ui_FilterView1-iPad.h"
#include "ui_FilterView1.h"

FilterViewController1::FilterViewController1(QObject* parent)
    : EditPageController(kBindings, &KVZMakeFamilyForm<Ui::FilterView1, Ui::FilterView1IPad>, parent) {}
