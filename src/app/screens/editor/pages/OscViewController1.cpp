/*
 * Passes the oscillator table and the form maker to the base.
 */
#include "app/screens/editor/pages/OscViewController1.h"

#include "ui/kvz/KVZForms.h"
#include "ui_OscView1-iPad.h"
#include "ui_OscView1.h"

OscViewController1::OscViewController1(QObject* parent)
    : EditPageController(kBindings, &KVZMakeFamilyForm<Ui::OscView1, Ui::OscView1IPad>, parent) {}
