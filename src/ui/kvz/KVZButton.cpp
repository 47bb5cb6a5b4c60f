/*
 * Gives a button its title, press callback and background, and does nothing for a null button.
 */
#include "ui/kvz/KVZButton.h"

#include <QAbstractButton>

void KVZSetTitle(QAbstractButton* button, const QString& title) {
  if (button) button->setText(title);
}

QMetaObject::Connection KVZAddTarget(QAbstractButton* button, QObject* target,
                                     std::function<void(QObject* sender)> action) {
  if (!button || !target || !action) return {};
  return QObject::connect(button, &QAbstractButton::pressed, target,
                          [button, action = std::move(action)] { action(button); });
}

void KVZRemoveTarget(const QMetaObject::Connection& pair) {
  QObject::disconnect(pair);
}

void KVZSetImage(QAbstractButton* button, const fenz::ui::Image& image) {
  if (!button) return;
  if (image.isNull()) {
    // An empty sheet clears whatever style sheet the button had, not just an image set here.
    button->setStyleSheet(QString());
    return;
  }
  // The file is chosen for the button's pixel ratio now and stays in the sheet until the next
  // call.
  const QString path = image.path(button->devicePixelRatio());
  button->setStyleSheet(
      QStringLiteral("QAbstractButton { border: none; border-image: url(\"%1\") 0 0 0 0 stretch stretch; }").arg(path));
}
