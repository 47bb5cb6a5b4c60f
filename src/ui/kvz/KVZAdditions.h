#pragma once
// Small additions to views and text fields.

#include <QRectF>
#include <string>

class QLineEdit;
class QWidget;

// The view's bounds: (0, 0, width, height).
QRectF KVZGetBounds(const QWidget* view);
// The field's text as UTF-8.
std::string KVZGetText(const QLineEdit* field);
