/*
 * Passes an empty table to the base, so loading the form binds nothing.
 */
#include "app/screens/editor/pages/ModViewController4.h"

#include "ui/kvz/KVZForms.h"
#include "ui_ModView4-iPad.h"
#include "ui_ModView4.h"

ModViewController4::ModViewController4(QObject* parent)
    : EditPageController({}, &KVZMakeFamilyForm<Ui::ModView4, Ui::ModView4IPad>, parent) {}
