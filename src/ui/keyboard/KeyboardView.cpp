/*
 * Connects the keyboard model to Qt. Touches go in as view coordinates, and the model answers
 * through the observer calls, which repaint the widget or move it. Because scrolling moves the
 * widget itself, x positions that must survive a scroll are kept in container coordinates. The
 * model decides x and width while the widget decides y and height, and the move and resize
 * handlers restore that split after an outside change. Until awakeFromNib has run, painting, new
 * touches and geometry changes do not reach the model.
 */
#include "ui/keyboard/KeyboardView.h"

#include <QMoveEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QThread>
#include <cmath>
#include <span>

#include "platform/settings/Settings.h"
#include "ui/keyboard/SharedKeyboardPorts.h"
#include "ui/kvz/KVZGraphics.h"

namespace {

using fenz::ui::KeyboardTouch;
using fenz::ui::KeyTouchPhase;
using fenz::ui::ModelPoint;
using fenz::ui::ModelRect;

ModelPoint toModel(QPointF p) {
  return {static_cast<float>(p.x()), static_cast<float>(p.y())};
}

QRectF toQt(const ModelRect& r) {
  return {r.x, r.y, r.w, r.h};
}

}  // namespace

KeyboardView::KeyboardView(QWidget* parent)
    : KeyboardView(fenz::ui::KeyboardKind::kMain, fenz::ui::sharedKeyboardRack(), fenz::ui::sharedKeyboardClock(),
                   parent) {}

KeyboardView::KeyboardView(fenz::ui::KeyboardRack& rack, fenz::ui::KeyboardClock& clock, QWidget* parent)
    : KeyboardView(fenz::ui::KeyboardKind::kMain, rack, clock, parent) {}

// The other constructors end here with kMain; a subclass can pass another kind, which selects the
// settings key for the scroll position.
KeyboardView::KeyboardView(fenz::ui::KeyboardKind kind, fenz::ui::KeyboardRack& rack, fenz::ui::KeyboardClock& clock,
                           QWidget* parent)
    : KVZView(parent), model_(fenz::ui::deviceFamily(), kind, rack, clock) {
  model_.setObserver(this);
}

KeyboardView::~KeyboardView() {
  // container_ is a QPointer, so it reads null if the container was destroyed first.
  if (container_) container_->removeEventFilter(this);
}

void KeyboardView::awakeFromNib() {
  fenz::Settings* settings = fenz::Settings::shared();
  if (settings) fenz::ui::registerKeyboardDefaults(*settings);
  model_.setSettings(settings);
  keysImage_ = fenz::ui::Image::named("Keys.png");
  keysDownImage_ = fenz::ui::Image::named("Keys2.png");
  // Strips cut from an earlier picture are marked stale, so a repeated set-up cuts them again from
  // the one just loaded.
  stripsCut_ = {};

  // The filter comes off the old container first, so a second call after a change of parent does
  // not leave this view watching both.
  if (container_) container_->removeEventFilter(this);
  container_ = parentWidget();
  if (container_) container_->installEventFilter(this);
  containerWidth_ = container_ ? container_->width() : width();
  const QRect g = geometry();
  // Raised before the model's set-up, so that a move or resize event arising during that call is
  // already handled.
  setUp_ = true;
  model_.setUp({static_cast<float>(g.x()), static_cast<float>(g.y()), static_cast<float>(g.width()),
                static_cast<float>(g.height())},
               static_cast<float>(containerWidth_));
}

void KeyboardView::setDelegate(KeyboardDelegate* delegate) {
  delegate_ = delegate;
  if (delegate)
    roles_.emplace(*this, *delegate);
  else
    roles_.reset();
  // The model is handed the address of the adapter inside roles_, so it has to be told whenever
  // that adapter is made or destroyed; without a delegate it gets null.
  model_.setRoles(roles_ ? &*roles_ : nullptr);
}

// ---------------------------------------------------------------- playing

void KeyboardView::pressKey(int key, float velocity, int64_t time, int source) {
  Q_ASSERT(QThread::currentThread() == thread());  // MIDI notes are posted to the main thread
  model_.pressKey(key, velocity, time, source);
}

void KeyboardView::releaseKey(int key, int64_t time, int source) {
  Q_ASSERT(QThread::currentThread() == thread());
  model_.releaseKey(key, time, source);
}

int KeyboardView::pressKey(int viewKey, float velocity, const QPointF* pos, std::optional<fenz::ui::TouchId> touch,
                           int64_t time, int source) {
  // The converted point is a local, so the pointer given to the model is good only during the
  // call. No position is passed on as null.
  const ModelPoint p = pos ? toModel(*pos) : ModelPoint{};
  return model_.pressKey(viewKey, velocity, pos ? &p : nullptr, touch, time, source);
}

int KeyboardView::calcKeyForPoint(QPointF p, float* velocity) const {
  return model_.calcKeyForPoint(toModel(p), velocity);
}

void KeyboardView::adaptLayer() {
  model_.adaptLayer(static_cast<float>(height()));
}

// ---------------------------------------------------------------- touches

template <class Deliver>
void KeyboardView::forTouches(const fenz::ui::TouchEvent& e, KeyTouchPhase phase, Deliver deliver) {
  // The array is reused after each delivery, so deliver must be done with the span when it
  // returns. An event with 20 touches goes out as 16 and then 4; an empty event delivers nothing.
  std::array<KeyboardTouch, 16> batch;
  size_t n = 0;
  for (const fenz::ui::Touch& t : e.touches) {
    batch[n++] = {static_cast<fenz::ui::TouchId>(t.id), toModel(t.location), toModel(t.previousLocation), phase};
    if (n == batch.size()) {
      deliver(std::span<const KeyboardTouch>(batch.data(), n));
      n = 0;
    }
  }
  if (n > 0) deliver(std::span<const KeyboardTouch>(batch.data(), n));
}

KeyboardView::Trail* KeyboardView::trailOf(int id) {
  for (Trail& t : trails_)
    if (t.inUse && t.id == id) return &t;
  return nullptr;
}

// Updates the touch's own entry, or else takes the first free one. When all 16 are in use the
// touch goes untracked, and touchesMoved falls back on the event's previous location.
void KeyboardView::setTrail(int id, double x) {
  Trail* t = trailOf(id);
  for (size_t i = 0; !t && i < trails_.size(); ++i)
    if (!trails_[i].inUse) t = &trails_[i];
  if (t) *t = {true, id, x};
}

void KeyboardView::endTrail(int id) {
  if (Trail* t = trailOf(id)) t->inUse = false;
}

void KeyboardView::touchesBegan(const fenz::ui::TouchEvent& e) {
  if (!setUp_) return;
  // Adding the view's x gives container coordinates: a touch at 300 in a view placed at -200 is
  // kept as 100.
  for (const fenz::ui::Touch& t : e.touches) setTrail(t.id, t.location.x() + x());
  // Presses do not scroll: the whole event goes at once, at one sample time.
  forTouches(e, KeyTouchPhase::kBegan, [this](auto touches) { model_.touchesBegan(touches); });
}

void KeyboardView::touchesMoved(const fenz::ui::TouchEvent& e) {
  if (!setUp_) return;
  // The places were taken with the view where it was when the event came; each touch may scroll it.
  const double arrivalX = x();
  // Touches go to the model one by one, because x() may change after each. With the view at -200
  // on arrival, a touch at 310 is 110 in the container; with a trail of 100 it is sent as 300 to
  // 310. Had an earlier touch moved the view to -190, it would be sent as 290 to 300, so the
  // finger's own travel of 10 stays the same.
  for (const fenz::ui::Touch& t : e.touches) {
    const double now = t.location.x() + arrivalX;
    const Trail* trail = trailOf(t.id);
    const double before = trail ? trail->x : t.previousLocation.x() + arrivalX;
    const KeyboardTouch moved{static_cast<fenz::ui::TouchId>(t.id), toModel(QPointF(now - x(), t.location.y())),
                              toModel(QPointF(before - x(), t.previousLocation.y())), KeyTouchPhase::kMoved};
    // Stored after the old x was read, since trail points to this same entry.
    setTrail(t.id, now);
    model_.touchesMoved(std::span<const KeyboardTouch>(&moved, 1));
  }
}

void KeyboardView::touchesEnded(const fenz::ui::TouchEvent& e) {
  // Frees the entries, so that finished touches do not fill the table.
  for (const fenz::ui::Touch& t : e.touches) endTrail(t.id);
  forTouches(e, KeyTouchPhase::kEnded, [this](auto touches) { model_.touchesEnded(touches); });
}

void KeyboardView::touchesCancelled(const fenz::ui::TouchEvent& e) {
  for (const fenz::ui::Touch& t : e.touches) endTrail(t.id);
  forTouches(e, KeyTouchPhase::kCancelled, [this](auto touches) { model_.touchesCancelled(touches); });
}

void KeyboardView::movedIdx(int slot, QPointF from, QPointF to, fenz::ui::TouchId touch) {
  model_.movedIdx(slot, toModel(from), toModel(to), touch);
}

// ---------------------------------------------------------------- painting

const std::array<QPixmap, 12>& KeyboardView::strips(double ratio) {
  // Any ratio above 1 shares the second set, so 1.5 and 2 use the same strips, cut at whichever
  // ratio came first.
  const size_t k = ratio > 1.0 ? 1 : 0;
  if (stripsCut_[k]) return strips_[k];
  // Marked before the picture is checked, so a missing one is not looked up again on each paint;
  // its strips stay null and drawRect skips them.
  stripsCut_[k] = true;
  const QPixmap picture = keysDownImage_.pixmap(ratio);
  if (picture.isNull()) return strips_[k];
  // The strips' layout is in the picture's points: s = its whole width / 31, h its whole height.
  const double pixels = picture.devicePixelRatio();
  const float s = static_cast<float>(std::floor(keysDownImage_.size().width())) / fenz::ui::kKeyboardWhiteKeys;
  const double h = std::floor(keysDownImage_.size().height());
  for (int semitone = 0; semitone < 12; ++semitone) {
    const QRectF strip(fenz::ui::keysDownStripX(semitone, s), 0.0, s, h);
    // QPixmap::copy counts in device pixels, so the strip is scaled up from points: a picture 620
    // points wide gives s = 20, which is 40 pixels at a ratio of 2.
    const QRectF px(strip.x() * pixels, 0.0, strip.width() * pixels, strip.height() * pixels);
    strips_[k][static_cast<size_t>(semitone)] = picture.copy(px.toRect());
  }
  return strips_[k];
}

void KeyboardView::drawRect(const QRectF& rect) {
  QPainter* p = KVZGraphicsGetCurrentContext();
  if (!p || !setUp_) return;
  keysImage_.draw(*p, toQt(model_.keyArea()));
  const fenz::ui::KeyHighlights& lit = model_.highlights();
  if (lit.litCount() == 0) return;
  const std::array<QPixmap, 12>& strip = strips(KVZGraphicsDevicePixelRatio(*p));
  // Follows the order of lighting, so where two strips overlap the key lit later is on top.
  for (int i = 0; i < lit.litCount(); ++i) {
    const int h = lit.litAt(i);
    const QRectF frame = toQt(lit.at(h).frame);
    if (!frame.intersects(rect)) continue;
    const QPixmap& pm = strip[static_cast<size_t>(fenz::ui::KeyHighlights::semitoneOf(h))];
    // The source is the whole strip in its own pixels, stretched to the highlight's frame, so one
    // cut serves every width step and height.
    if (!pm.isNull()) p->drawPixmap(frame, pm, QRectF(QPointF(0, 0), QSizeF(pm.size())));
  }
}

// ---------------------------------------------------------------- what the model changed

void KeyboardView::keyboardAreaChanged(const ModelRect& area) {
  // One pixel more on each side for the smoothing at the strip's edges.
  update(toQt(area).toAlignedRect().adjusted(-1, -1, 1, 1));
}

void KeyboardView::keyboardViewChanged() {
  update();
}

void KeyboardView::keyboardFrameChanged(const ModelRect&) {
  // The model's own frame is read there, so the argument is not needed.
  keepOwnFrame();
}

void KeyboardView::keyboardViewportChanged(float left, float width) {
  if (listener_) listener_->viewportChangedLeft(left, width);
}

void KeyboardView::keepOwnFrame() {
  const ModelRect& f = model_.frame();
  const QRect own(static_cast<int>(std::lround(f.x)), y(), static_cast<int>(std::lround(f.w)), height());
  // The comparison ends the recursion: setGeometry brings moveEvent or resizeEvent, which call
  // this again and find nothing left to change. It compares rounded values, so a model x of -123.6
  // matches a widget at -124.
  if (own != geometry()) setGeometry(own);
}

// ---------------------------------------------------------------- the owner's moves and the container

void KeyboardView::moveEvent(QMoveEvent* e) {
  KVZView::moveEvent(e);
  if (setUp_) keepOwnFrame();
}

void KeyboardView::resizeEvent(QResizeEvent* e) {
  KVZView::resizeEvent(e);
  if (!setUp_) return;
  keepOwnFrame();
  // A change of width alone leaves the highlights as they are. adaptLayer gives the model the new
  // height, so the test fails again until the next real change.
  if (static_cast<float>(height()) != model_.frame().h) adaptLayer();
}

bool KeyboardView::eventFilter(QObject* watched, QEvent* e) {
  // A change in the container's height alone needs no new layout. Qt has already set the new size
  // when the filter sees the event, so width() is the new width.
  if (setUp_ && watched == container_ && e->type() == QEvent::Resize && container_->width() != containerWidth_) {
    containerWidth_ = container_->width();
    model_.containerResized(static_cast<float>(containerWidth_));
  }
  // The event is passed on, so the container still handles its own resize.
  return KVZView::eventFilter(watched, e);
}
