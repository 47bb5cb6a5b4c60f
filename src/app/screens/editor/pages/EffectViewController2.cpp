/*
 * Supplies the base with its slot table and the form maker for both families.
 */
#include "app/screens/editor/pages/EffectViewController2.h"

#include "ui/kvz/KVZForms.h"
#include "ui_EffectView2-iPad.h"
#include "ui_EffectView2.h"

EffectViewController2::EffectViewController2(QObject* parent)
    : EditPageController(kBindings, &KVZMakeFamilyForm<Ui::EffectView2, Ui::EffectView2IPad>, parent) {}
