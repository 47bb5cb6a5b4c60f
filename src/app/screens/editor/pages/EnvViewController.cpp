/*
 * Gives the base ten voice bindings and the form for either family.
 */
#include "app/screens/editor/pages/EnvViewController.h"

#include "ui/kvz/KVZForms.h"
#include "ui_EnvView-iPad.h"
#include "ui_EnvView.h"

EnvViewController::EnvViewController(QObject* parent)
    : EditPageController(kBindings, &KVZMakeFamilyForm<Ui::EnvView, Ui::EnvViewIPad>, parent) {}
