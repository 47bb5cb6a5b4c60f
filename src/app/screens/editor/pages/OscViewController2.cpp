/*
 * Passes an empty table to the base, so loading the form binds nothing.
 */
#include "app/screens/editor/pages/OscViewController2.h"

#include "ui/kvz/KVZForms.h"
#include "ui_OscView2-iPad.h"
#include "ui_OscView2.h"

OscViewController2::OscViewController2(QObject* parent)
    : EditPageController({}, &KVZMakeFamilyForm<Ui::OscView2, Ui::OscView2IPad>, parent) {}
