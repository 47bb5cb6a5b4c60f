/*
 * Styles a line edit once, in its constructor, and filters one key press.
 */
#include "ui/lcd/DigiField.h"

#include <QKeyEvent>

#include "ui/lcd/DigiColor.h"
#include "ui/paint/Fonts.h"

DigiField::DigiField(QWidget* parent) : QLineEdit(parent) {
  QPalette pal = palette();
  pal.setColor(QPalette::Text, DigiColor::foregroundColor());
  pal.setColor(QPalette::Base, Qt::transparent);
  setPalette(pal);
  setFont(fenz::ui::interfaceFont(14, true));
  setFrame(false);
  setAutoFillBackground(false);
  setAttribute(Qt::WA_TranslucentBackground);
  setInputMethodHints(Qt::ImhNoPredictiveText | Qt::ImhNoAutoUppercase);
}

void DigiField::keyPressEvent(QKeyEvent* e) {
  const bool enter = e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter;
  // Accepting the event and returning keeps the key from QLineEdit, so an empty field emits no
  // returnPressed, and the key does not travel on to the parent.
  if (enter && text().isEmpty()) {
    e->accept();
    return;
  }
  QLineEdit::keyPressEvent(e);
}
