/*
 * Routes a widget's Qt events: painting goes to drawRect with a painter published for its
 * duration, and an enabled view offers events to its touch input before QWidget gets them.
 */
#include "ui/kvz/KVZView.h"

#include <QPaintEvent>
#include <QPainter>

#include "ui/kvz/KVZGraphics.h"

KVZView::KVZView(QWidget* parent) : QWidget(parent), touchInput_(this), superview_(parent) {}

void KVZView::drawRect(const QRectF&) {}

void KVZView::viewDidLeaveSuperview(QWidget*) {}

void KVZView::paintEvent(QPaintEvent* e) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  // Declared after the painter, so it is destroyed first and the current context never outlasts
  // the painter.
  KVZPaintScope scope(&painter);
  drawRect(QRectF(e->rect()));
}

bool KVZView::event(QEvent* e) {
  // A disabled view lets touches through to its superview.
  if (isEnabled() && touchInput_.handle(e, *this)) return true;
  switch (e->type()) {
    case QEvent::Hide:
      touchInput_.cancelAll(*this);
      break;
    case QEvent::ParentChange: {
      // Qt sends ParentChange once the parent has already changed, so the former one has to be
      // remembered. It reads null if it was destroyed, and then no leaving is reported.
      QWidget* old = superview_.data();
      superview_ = parentWidget();
      if (old && old != parentWidget()) {
        touchInput_.cancelAll(*this);
        viewDidLeaveSuperview(old);
        emit leftSuperview(old);
      }
      break;
    }
    default:
      break;
  }
  return QWidget::event(e);
}
