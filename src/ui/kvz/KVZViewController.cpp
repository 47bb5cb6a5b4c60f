/*
 * Makes the view on first use and deletes it with the controller.
 */
#include "ui/kvz/KVZViewController.h"

KVZViewController::KVZViewController(QObject* parent) : QObject(parent) {}

KVZViewController::~KVZViewController() {
  delete view_.data();
}

QWidget* KVZViewController::view() {
  if (!view_) {
    // Stored before viewDidLoad runs, so a call to view() from there returns this widget instead
    // of loading again.
    view_ = loadView();
    if (!view_) view_ = new QWidget;
    viewDidLoad();
  }
  return view_.data();
}

QWidget* KVZViewController::loadView() {
  return new QWidget;
}
