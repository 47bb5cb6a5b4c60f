#pragma once
// The base of the custom views: a QWidget that draws in drawRect with the painter that
// KVZGraphicsGetCurrentContext() hands out, and answers touches (touch/Touch.h) rather than raw
// mouse and touch events. Views are transparent unless they fill themselves; a change shows at the
// next paint (setNeedsDisplay), without animation.
//
// It also tells when it leaves its superview (viewDidLeaveSuperview, and the signal
// leftSuperview): the dual keyboard releases its keys then. Touches in progress are cancelled when
// the view is hidden or leaves its superview.

#include <QPointer>
#include <QRectF>
#include <QWidget>

#include "ui/touch/TouchInput.h"
#include "ui/touch/TouchResponder.h"

class KVZView : public QWidget, public fenz::ui::TouchResponder {
  Q_OBJECT

 public:
  explicit KVZView(QWidget* parent = nullptr);

  // An empty hook, kept for the views that override it.
  virtual void display() {}
  void setNeedsDisplay() { update(); }
  // The view's bounds: (0, 0, width, height).
  QRectF bounds() const { return QRectF(rect()); }

 signals:
  void leftSuperview(QWidget* oldSuperview);

 protected:
  // Draws the view; rect is the area that needs drawing. The painter is KVZGraphicsGetCurrentContext().
  virtual void drawRect(const QRectF& rect);
  // The view was taken off oldSuperview (it has another superview or none now).
  virtual void viewDidLeaveSuperview(QWidget* oldSuperview);

  void paintEvent(QPaintEvent* e) override;
  bool event(QEvent* e) override;

 private:
  fenz::ui::TouchInput touchInput_;
  QPointer<QWidget> superview_;
};
