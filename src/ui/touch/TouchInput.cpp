#include "ui/touch/TouchInput.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QStyleHints>
#include <QTouchEvent>
#include <QWidget>

#include "ui/time/UiClock.h"

namespace fenz::ui {

namespace {

// How far apart two finger taps may land and still count as a double tap: about a fingertip.
constexpr double kTapDistance = 40.0;

double doubleTapInterval() {
  const QStyleHints* hints = QGuiApplication::styleHints();
  return (hints ? hints->mouseDoubleClickInterval() : 400) / 1000.0;
}

void deliver(TouchResponder& r, TouchPhase phase, const TouchEvent& e) {
  switch (phase) {
    case TouchPhase::kBegan:
      r.touchesBegan(e);
      break;
    case TouchPhase::kMoved:
      r.touchesMoved(e);
      break;
    case TouchPhase::kEnded:
      r.touchesEnded(e);
      break;
    case TouchPhase::kCancelled:
      r.touchesCancelled(e);
      break;
  }
}

}  // namespace

TouchInput::TouchInput(QWidget* widget) : fingerTaps_(doubleTapInterval(), kTapDistance) {
  widget->setAttribute(Qt::WA_AcceptTouchEvents);
  mouse_.id = kMouseTouchId;
}

bool TouchInput::tracking() const {
  if (mouse_.inUse) return true;
  for (const Active& f : fingers_)
    if (f.inUse) return true;
  return false;
}

bool TouchInput::handle(QEvent* e, TouchResponder& responder) {
  switch (e->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::MouseButtonRelease:
      return handleMouse(e, responder);
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TouchCancel:
      return handleTouch(e, responder);
    default:
      return false;
  }
}

bool TouchInput::handleMouse(QEvent* e, TouchResponder& responder) {
  auto* me = static_cast<QMouseEvent*>(e);
  // Qt makes mouse events from touches this widget did not take; the touches speak for themselves.
  if (me->source() == Qt::MouseEventSynthesizedByQt) return false;
  const QPointF p = me->position();
  TouchEvent out;
  out.timestamp = uiClock().now();
  Touch t;
  t.id = kMouseTouchId;
  t.timestamp = out.timestamp;
  t.location = p;
  switch (e->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
      if (me->button() != Qt::LeftButton) return false;
      if (mouse_.inUse) return true;  // a second press without a release: keep the first touch
      mouse_.inUse = true;
      mouse_.last = p;
      mouse_.lastGlobal = me->globalPosition();
      mouse_.tapCount = e->type() == QEvent::MouseButtonDblClick ? 2 : 1;
      t.phase = TouchPhase::kBegan;
      t.previousLocation = p;
      break;
    case QEvent::MouseMove:
      if (!mouse_.inUse) return false;
      // Unmoved only when it is still on the same screen point: a view that scrolls under the
      // pointer (the keyboard) keeps it at the same place in the view while it moves.
      if (p == mouse_.last && me->globalPosition() == mouse_.lastGlobal) return true;
      t.phase = TouchPhase::kMoved;
      t.previousLocation = mouse_.last;
      mouse_.last = p;
      mouse_.lastGlobal = me->globalPosition();
      break;
    default:  // release
      if (me->button() != Qt::LeftButton || !mouse_.inUse) return false;
      t.phase = TouchPhase::kEnded;
      t.previousLocation = mouse_.last;
      mouse_.inUse = false;
      break;
  }
  t.tapCount = mouse_.tapCount;
  out.touches.push_back(t);
  me->accept();
  deliver(responder, t.phase, out);
  return true;
}

TouchInput::Active* TouchInput::findFinger(int deviceId) {
  for (Active& f : fingers_)
    if (f.inUse && f.deviceId == deviceId) return &f;
  return nullptr;
}

TouchInput::Active* TouchInput::freeFinger() {
  for (Active& f : fingers_)
    if (!f.inUse) return &f;
  return nullptr;
}

bool TouchInput::handleTouch(QEvent* e, TouchResponder& responder) {
  auto* te = static_cast<QTouchEvent*>(e);
  te->accept();
  if (e->type() == QEvent::TouchCancel) {
    cancelAll(responder);
    return true;
  }
  const double now = uiClock().now();
  // One event may hold touches in several phases: each phase is told in turn, stale touches'
  // cancels first, then begins.
  TouchEvent cancels, began, moved, ended;
  cancels.timestamp = began.timestamp = moved.timestamp = ended.timestamp = now;
  // A new sequence: any finger still down belongs to one whose end never came.
  if (e->type() == QEvent::TouchBegin)
    for (Active& f : fingers_)
      if (f.inUse) cancels.touches.push_back(cancelled(f, now));
  for (const QEventPoint& point : te->points()) {
    const QPointF p = point.position();
    Touch t;
    t.timestamp = now;
    t.location = p;
    switch (point.state()) {
      case QEventPoint::Pressed: {
        Active* f = findFinger(point.id());
        // The id pressed again while its touch is down: that touch missed its release and ends
        // before the record serves the new one, so whoever holds it lets go.
        if (f) cancels.touches.push_back(cancelled(*f, now));
        if (!f) f = freeFinger();
        if (!f) continue;  // more fingers than the hand has: ignored
        f->inUse = true;
        f->deviceId = point.id();
        f->id = nextFingerId_++;
        if (nextFingerId_ <= 0) nextFingerId_ = 1;
        f->last = p;
        f->lastGlobal = point.globalPosition();
        f->tapCount = fingerTaps_.began(now, p);
        t.id = f->id;
        t.phase = TouchPhase::kBegan;
        t.previousLocation = p;
        t.tapCount = f->tapCount;
        began.touches.push_back(t);
        break;
      }
      case QEventPoint::Updated: {
        Active* f = findFinger(point.id());
        if (!f || (f->last == p && f->lastGlobal == point.globalPosition())) continue;
        t.id = f->id;
        t.phase = TouchPhase::kMoved;
        t.previousLocation = f->last;
        t.tapCount = f->tapCount;
        f->last = p;
        f->lastGlobal = point.globalPosition();
        moved.touches.push_back(t);
        break;
      }
      case QEventPoint::Released: {
        Active* f = findFinger(point.id());
        if (!f) continue;
        t.id = f->id;
        t.phase = TouchPhase::kEnded;
        t.previousLocation = f->last;
        t.tapCount = f->tapCount;
        fingerTaps_.ended(now, p, f->tapCount);
        f->inUse = false;
        ended.touches.push_back(t);
        break;
      }
      default:
        break;  // stationary
    }
  }
  if (!cancels.touches.isEmpty()) responder.touchesCancelled(cancels);
  if (!began.touches.isEmpty()) responder.touchesBegan(began);
  if (!moved.touches.isEmpty()) responder.touchesMoved(moved);
  if (!ended.touches.isEmpty()) responder.touchesEnded(ended);
  return true;
}

Touch TouchInput::cancelled(Active& a, double now) {
  Touch t;
  t.id = a.id;
  t.phase = TouchPhase::kCancelled;
  t.location = t.previousLocation = a.last;
  t.timestamp = now;
  t.tapCount = a.tapCount;
  a.inUse = false;
  return t;
}

void TouchInput::cancelAll(TouchResponder& responder) {
  TouchEvent out;
  out.timestamp = uiClock().now();
  if (mouse_.inUse) out.touches.push_back(cancelled(mouse_, out.timestamp));
  for (Active& f : fingers_)
    if (f.inUse) out.touches.push_back(cancelled(f, out.timestamp));
  if (!out.touches.isEmpty()) responder.touchesCancelled(out);
}

}  // namespace fenz::ui
