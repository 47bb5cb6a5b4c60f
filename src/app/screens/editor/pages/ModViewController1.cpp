/*
 * Passes the LFO 1 table and the form maker to the base.
 */
#include "app/screens/editor/pages/ModViewController1.h"

#include "ui/kvz/KVZForms.h"
#include "ui_ModView1-iPad.h"
#include "ui_ModView1.h"

ModViewController1::ModViewController1(QObject* parent)
    : EditPageController(kBindings, &KVZMakeFamilyForm<Ui::ModView1, Ui::ModView1IPad>, parent) {}
