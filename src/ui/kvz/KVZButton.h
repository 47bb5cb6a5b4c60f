#pragma once
// Additions to buttons: one title for every state, target-action pairs fired on touch-down (the
// pressed signal; a DigiButton emits it once per touch), and a background image behind the title.

#include <QMetaObject>
#include <QObject>
#include <QString>
#include <functional>

#include "ui/paint/Image.h"

class QAbstractButton;

void KVZSetTitle(QAbstractButton* button, const QString& title);

// Calls action with the button on each touch-down while target lives. Keep the answer to remove
// the pair again.
QMetaObject::Connection KVZAddTarget(QAbstractButton* button, QObject* target,
                                     std::function<void(QObject* sender)> action);
template <class T>
QMetaObject::Connection KVZAddTarget(QAbstractButton* button, T* target, void (T::*action)(QObject* sender)) {
  return KVZAddTarget(button, target, [target, action](QObject* sender) { (target->*action)(sender); });
}
void KVZRemoveTarget(const QMetaObject::Connection& pair);

// The image stretched behind the button's title (a null image removes it).
void KVZSetImage(QAbstractButton* button, const fenz::ui::Image& image);
