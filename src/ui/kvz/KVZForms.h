#pragma once
// Views from Qt Designer forms (resources/forms, compiled by uic): a form per screen, with a
// "-iPad" variant where the tablet's layout differs. Outlets are the form's widgets, found by
// their object names.

#include <QWidget>

#include "ui/DeviceFamily.h"

// A new widget laid out by the form class that uic made from "Name.ui".
template <class Form>
QWidget* KVZMakeForm() {
  auto* view = new QWidget;
  Form form;
  form.setupUi(view);
  return view;
}

// The tablet's variant on the tablet, the phone's form on the phone.
template <class PhoneForm, class TabletForm>
QWidget* KVZMakeFamilyForm() {
  return fenz::ui::isTablet() ? KVZMakeForm<TabletForm>() : KVZMakeForm<PhoneForm>();
}

// The form's widget of that object name and class, or null.
template <class T>
T* KVZOutlet(QWidget* view, const char* name) {
  return view ? view->findChild<T*>(QString::fromLatin1(name)) : nullptr;
}
