/*
 * Reads a widget's rectangle and a line edit's text, giving empty values for null.
 */
#include "ui/kvz/KVZAdditions.h"

#include <QLineEdit>
#include <QWidget>

QRectF KVZGetBounds(const QWidget* view) {
  return view ? QRectF(view->rect()) : QRectF();
}

std::string KVZGetText(const QLineEdit* field) {
  return field ? field->text().toStdString() : std::string();
}
