/*
 * Passes the slot table and a phone-or-tablet form maker to the base.
 */
#include "app/screens/editor/pages/AmpViewController.h"

#include "ui/kvz/KVZForms.h"
#include "ui_AmpView-iPad.h"
#include "ui_AmpView.h"

AmpViewController::AmpViewController(QObject* parent)
    : EditPageController(kBindings, &KVZMakeFamilyForm<Ui::AmpView, Ui::AmpViewIPad>, parent) {}
