/*
 * Moves widgets between parents while keeping position, visibility and stacking order under
 * control. Adding and inserting both go through adopt and then raise the view; removal leaves a
 * property on the view that the next adopt reads to decide whether to show it.
 */
#include "ui/kvz/KVZViewTree.h"

#include <QWidget>

namespace {

constexpr char kHiddenWhenRemoved[] = "kvzHiddenWhenRemoved";

void adopt(QWidget* superview, QWidget* view) {
  if (view->parentWidget() == superview) return;
  const QPoint at = view->pos();
  view->setParent(superview);  // setParent hides the view and keeps its geometry relative to the parent
  view->move(at);
  if (!view->property(kHiddenWhenRemoved).toBool()) view->show();
}

}  // namespace

void KVZAddSubview(QWidget* superview, QWidget* view) {
  if (!superview || !view) return;
  adopt(superview, view);
  view->raise();
}

void KVZRemoveFromSuperview(QWidget* view) {
  if (!view || !view->parentWidget()) return;
  // Recorded before setParent, which hides the view itself and would make any removed view look
  // hidden on purpose.
  view->setProperty(kHiddenWhenRemoved, view->isHidden());
  view->setParent(nullptr);
}

void KVZInsertSubviewAbove(QWidget* superview, QWidget* view, QWidget* sibling) {
  if (!superview || !view) return;
  adopt(superview, view);
  view->raise();
  if (!sibling || sibling == view || sibling->parentWidget() != superview) return;
  // Children are kept in stacking order, bottom first: go under whatever lay just above sibling.
  const QObjectList& children = superview->children();
  const qsizetype at = children.indexOf(sibling);
  // The view was raised first, so with sibling A the children read A, B, C, view; B is found and
  // the result is A, view, B, C. If no other widget follows sibling, the raised place is already
  // right.
  for (qsizetype k = at + 1; k < children.size(); ++k) {
    auto* above = qobject_cast<QWidget*>(children[k]);
    if (above && above != view && !above->isWindow()) {
      view->stackUnder(above);
      return;
    }
  }
}

void KVZBringSubviewToFront(QWidget* superview, QWidget* view) {
  if (view && view->parentWidget() == superview) view->raise();
}

bool KVZIsInView(const QWidget* view) {
  return view && view->parentWidget();
}
