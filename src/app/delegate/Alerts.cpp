/*
 * Builds a message box for each alert, opens it without waiting, and reports the pressed button
 * later through the alert's callback.
 */
#include "app/delegate/Alerts.h"

#include <QAbstractButton>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>

namespace fenz {

void MessageBoxAlerts::show(const Alert& alert) {
  auto* box = new QMessageBox(parent_);
  box->setAttribute(Qt::WA_DeleteOnClose);
  box->setIcon(QMessageBox::Warning);
  box->setWindowTitle(alert.title);
  // Messages carry names from outside (file names, sound names): shown as plain text, never
  // interpreted as rich text.
  box->setTextFormat(Qt::PlainText);
  box->setText(alert.title);
  box->setInformativeText(alert.message);
  // The label is found by Qt's internal object name, so this follows setInformativeText; if the
  // lookup fails, the format is left alone.
  if (auto* info = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_informativelabel")))
    info->setTextFormat(Qt::PlainText);
  const QStringList buttons = alert.buttons.isEmpty() ? QStringList{QStringLiteral("OK")} : alert.buttons;
  QList<QAbstractButton*> made;
  for (const QString& b : buttons) made << box->addButton(b, QMessageBox::AcceptRole);
  // Copied because the box finishes after show has returned, when the caller's alert may be gone.
  auto done = alert.done;
  QObject::connect(box, &QMessageBox::finished, box, [box, made, done](int) {
    if (done) done(static_cast<int>(made.indexOf(box->clickedButton())));
  });
  box->open();
}

}  // namespace fenz
