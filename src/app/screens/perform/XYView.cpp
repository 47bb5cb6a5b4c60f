/*
 * Turns one followed finger into a pair of values, shows them as the puck and writes them to the
 * two targets. Drags and delayed jumps go through updateFromPoint, a double tap through
 * restoreDefault, and both end in setXY followed by send. active_ says whether the current gesture
 * may move the puck, and jumps_ owns the timers of single taps still waiting.
 */
#include "app/screens/perform/XYView.h"

#include <QPainter>

#include "app/device/MainSettings.h"
#include "platform/settings/Settings.h"
#include "ui/kvz/KVZGraphics.h"
#include "ui/kvz/KVZViewController.h"
#include "ui/page/InstrumentDelegate.h"
#include "ui/page/ParameterRack.h"

namespace xypad = fenz::ui::xypad;
using fenz::ui::ModelPoint;
using fenz::ui::TouchEvent;

namespace {

ModelPoint model(QPointF p) {
  return {static_cast<float>(p.x()), static_cast<float>(p.y())};
}

int controller(const char* key) {
  const fenz::Settings* s = fenz::Settings::shared();
  return s ? fenz::controllerNumber(*s, key) : 0;
}

}  // namespace

XYView::XYView(QWidget* parent)
    : KVZView(parent), xyImage_(fenz::ui::Image::named("XY.png")), rack_(&fenz::ui::sharedRackParameters()) {}

XYView::~XYView() = default;

xypad::Area XYView::area() const {
  return xypad::areaFor(fenz::ui::deviceFamily(), static_cast<float>(width()), static_cast<float>(height()));
}

QPointF XYView::puckCentre() const {
  const ModelPoint c = xypad::puckCentre(area(), {x_, y_});
  return QPointF(c.x, c.y);
}

void XYView::setTargets(std::optional<AudioParamRef> x, std::optional<AudioParamRef> y) {
  xTarget_ = x;
  yTarget_ = y;
}

int XYView::currentInstrument() const {
  // With no main screen, or one that is not an InstrumentDelegate, the cast gives null and
  // instrument 0 is used.
  if (auto* delegate = dynamic_cast<InstrumentDelegate*>(mainViewController_.data())) return delegate->getInstrument();
  return 0;
}

void XYView::setXY(float x, float y) {
  x_ = x;
  y_ = y;
  setNeedsDisplay();
}

void XYView::send() {
  const int inst = currentInstrument();
  if (xTarget_)
    rack_->setParamIdxMidiCC(xTarget_->param, xTarget_->group, x_, inst, controller(kXControllerKey), kSourceScreen);
  if (yTarget_)
    rack_->setParamIdxMidiCC(yTarget_->param, yTarget_->group, y_, inst, controller(kYControllerKey), kSourceScreen);
}

void XYView::updateFromPoint(QPointF p) {
  // The point is clamped before it is converted, so a finger dragged past an edge holds that
  // edge's value.
  const xypad::Values v = xypad::valuesAt(area(), xypad::clampToArea(area(), model(p)));
  setXY(v.x, v.y);
  send();
}

void XYView::updateFromValue(QPointF p) {
  updateFromPoint(p);
  active_ = false;
}

void XYView::restoreDefault() {
  const int inst = currentInstrument();
  // An axis without a target keeps its present value, so the puck moves along the other axis only.
  const float x = xTarget_ ? rack_->getLastLoadedParamIdx(xTarget_->param, xTarget_->group, inst) : x_;
  const float y = yTarget_ ? rack_->getLastLoadedParamIdx(yTarget_->param, yTarget_->group, inst) : y_;
  setXY(x, y);
  send();
}

void XYView::cancelJumps() {
  jumps_.clear();
}

void XYView::touchesBegan(const TouchEvent& e) {
  const fenz::ui::Touch* t = touch_.began(e);
  if (!t) return;
  // The second tap of a double tap: the first tap's jump never comes.
  if (t->tapCount >= 2) {
    cancelJumps();
    // Returning here leaves active_ as the first tap set it, which the double tap branch of
    // touchesEnded depends on.
    return;
  }
  active_ = xypad::withinReach(area(), model(t->location));
}

void XYView::touchesMoved(const TouchEvent& e) {
  const fenz::ui::Touch* t = touch_.find(e);
  if (t && active_) updateFromPoint(t->location);
}

void XYView::touchesEnded(const TouchEvent& e) {
  const fenz::ui::Touch* t = touch_.ended(e);
  if (!t) return;
  // active_ stays true while the jump waits. Clearing it at this lift would keep a quick second
  // tap from reaching restoreDefault.
  if (t->tapCount == 1 && active_) {
    const int id = nextJump_++;
    const QPointF at = t->location;
    // The point is captured by value because the touch belongs to the event, which is over when
    // the timer fires.
    jumps_[id] = fenz::ui::uiClock().schedule(xypad::kJumpDelay, false, [this, id, at] {
      // The timer goes with this call's end.
      std::unique_ptr<fenz::ui::UiTimer> done = std::move(jumps_[id]);
      // The entry goes before the jump is made, so pendingJumps no longer counts it while the
      // values are sent.
      jumps_.erase(id);
      updateFromValue(at);
    });
  } else if (t->tapCount == 2 && active_) {
    restoreDefault();
    active_ = false;
  } else {
    active_ = false;
  }
}

void XYView::touchesCancelled(const TouchEvent& e) {
  // A cancelled touch ends the gesture with neither a jump nor a restore, and values already sent
  // by the drag stay.
  if (touch_.ended(e)) active_ = false;
}

void XYView::drawRect(const QRectF&) {
  QPainter* p = KVZGraphicsGetCurrentContext();
  if (!p) return;
  const fenz::ui::ModelRect f = xypad::puckFrame(xypad::puckCentre(area(), {x_, y_}));
  xyImage_.draw(*p, QRectF(f.x, f.y, f.w, f.h));
}
