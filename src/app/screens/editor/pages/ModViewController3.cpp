/*
 * Passes the envelope 3 table and the form maker to the base.
 */
#include "app/screens/editor/pages/ModViewController3.h"

#include "ui/kvz/KVZForms.h"
#include "ui_ModView3-iPad.h"
#include "ui_ModView3.h"

ModViewController3::ModViewController3(QObject* parent)
    : EditPageController(kBindings, &KVZMakeFamilyForm<Ui::ModView3, Ui::ModView3IPad>, parent) {}
