/*
 * Passes the LFO 2 table and the form maker to the base.
 */
#include "app/screens/editor/pages/ModViewController2.h"

#include "ui/kvz/KVZForms.h"
#include "ui_ModView2-iPad.h"
#include "ui_ModView2.h"

ModViewController2::ModViewController2(QObject* parent)
    : EditPageController(kBindings, &KVZMakeFamilyForm<Ui::ModView2, Ui::ModView2IPad>, parent) {}
