/*
 * Keeps one message box on screen and lines up the rest. show() opens a box when none is up,
 * otherwise counts a notice into its match or appends the alert to waiting_; closing a box runs
 * its callback, then showNext() opens the front of the queue.
 */
#include "app/delegate/Alerts.h"

#include <QAbstractButton>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>

namespace fenz {

namespace {

// An alert with a callback is no notice even without buttons: merged into another, its callback
// would never run.
bool isNotice(const Alert& a) {
  return a.buttons.isEmpty() && !a.done;
}

QString textWithCount(const QString& message, int more) {
  return more == 0 ? message : QStringLiteral("%1\n\n(and %2 more)").arg(message).arg(more);
}

// Looks the label up by the object name Qt gives it; Qt creates it in setInformativeText(), so ask
// only after that call.
QLabel* informativeLabel(QMessageBox* box) {
  return box->findChild<QLabel*>(QStringLiteral("qt_msgbox_informativelabel"));
}

}  // namespace

MessageBoxAlerts::~MessageBoxAlerts() {
  waiting_.clear();
  if (QMessageBox* box = box_.data()) {
    QObject::disconnect(box, nullptr, nullptr, nullptr);
    delete box;
  }
}

void MessageBoxAlerts::show(const Alert& alert) {
  if (!box_) return open({alert, 0});
  if (isNotice(alert)) {
    if (isNotice(shown_.alert) && shown_.alert.title == alert.title) {
      box_->setInformativeText(textWithCount(shown_.alert.message, ++shown_.more));
      return;
    }
    for (Pending& p : waiting_) {
      if (isNotice(p.alert) && p.alert.title == alert.title) {
        ++p.more;
        return;
      }
    }
  }
  waiting_.push_back({alert, 0});
}

void MessageBoxAlerts::open(Pending pending) {
  shown_ = std::move(pending);
  const Alert& alert = shown_.alert;
  auto* box = new QMessageBox(parent_);
  box_ = box;
  box->setAttribute(Qt::WA_DeleteOnClose);
  box->setIcon(QMessageBox::Warning);
  box->setWindowTitle(alert.title);
  // Messages carry names from outside (file names, sound names): shown as plain text, never
  // interpreted as rich text.
  box->setTextFormat(Qt::PlainText);
  box->setText(alert.title);
  box->setInformativeText(textWithCount(alert.message, shown_.more));
  if (QLabel* info = informativeLabel(box)) info->setTextFormat(Qt::PlainText);
  const QStringList buttons = alert.buttons.isEmpty() ? QStringList{QStringLiteral("OK")} : alert.buttons;
  QList<QAbstractButton*> made;
  for (const QString& b : buttons) made << box->addButton(b, QMessageBox::AcceptRole);
  QObject::connect(box, &QMessageBox::finished, box, [this, box, made, done = alert.done](int) {
    if (done) done(static_cast<int>(made.indexOf(box->clickedButton())));
    // Cleared by hand, since WA_DeleteOnClose deletes the box later and showNext() returns while
    // box_ is set. The callback ran before this, so an alert it raised joined the queue instead of
    // opening a second box.
    box_ = nullptr;
    showNext();
  });
  box->open();
}

void MessageBoxAlerts::showNext() {
  if (box_ || waiting_.empty()) return;
  Pending next = std::move(waiting_.front());
  waiting_.pop_front();
  open(std::move(next));
}

}  // namespace fenz
