/*
 * Attaches a helper object to a line edit that turns its Return signal and focus-out events into
 * delegate calls. The helper is a named child of the field, made when a non-null delegate is first
 * set, found again by its name and destroyed with the field. The delegate is only borrowed, so it
 * must be replaced or cleared before it dies.
 */
#include "ui/kvz/TextFieldDelegate.h"

#include <QEvent>
#include <QFocusEvent>
#include <QLineEdit>

namespace fenz::ui {

namespace {

constexpr char kDelegationName[] = "fenzTextFieldDelegation";

// Lives as a child of its field: connects Return and watches the focus.
class Delegation : public QObject {
 public:
  Delegation(QLineEdit* field) : QObject(field), field_(field) {
    setObjectName(QString::fromLatin1(kDelegationName));
    connect(field, &QLineEdit::returnPressed, this, [this] {
      if (delegate) delegate->textFieldShouldReturn(field_);
    });
    field->installEventFilter(this);
  }
  TextFieldDelegate* delegate = nullptr;

 protected:
  bool eventFilter(QObject* watched, QEvent* e) override {
    if (watched == field_ && e->type() == QEvent::FocusOut && delegate) {
      const Qt::FocusReason why = static_cast<QFocusEvent*>(e)->reason();
      // Switching windows or opening a popup such as a context menu takes the focus only for a
      // while, so the edit goes on.
      if (why != Qt::ActiveWindowFocusReason && why != Qt::PopupFocusReason) delegate->textFieldDidEndEditing(field_);
    }
    // False lets the field handle the event as usual; the filter only watches.
    return false;
  }

 private:
  QLineEdit* field_;
};

Delegation* delegationOf(const QLineEdit* field) {
  return field ? field->findChild<Delegation*>(QString::fromLatin1(kDelegationName), Qt::FindDirectChildrenOnly)
               : nullptr;
}

}  // namespace

void setTextFieldDelegate(QLineEdit* field, TextFieldDelegate* delegate) {
  if (!field) return;
  Delegation* d = delegationOf(field);
  if (!d) {
    if (!delegate) return;
    d = new Delegation(field);
  }
  // An existing helper just gets the new pointer, so Return stays connected once however often the
  // delegate changes.
  d->delegate = delegate;
}

TextFieldDelegate* textFieldDelegate(const QLineEdit* field) {
  const Delegation* d = delegationOf(field);
  return d ? d->delegate : nullptr;
}

}  // namespace fenz::ui
