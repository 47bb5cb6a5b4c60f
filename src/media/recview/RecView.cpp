/*
 * Reduces a take to one step per column when it is handed over, paints that reduction through a
 * cached, shadowed face and lays the loop area, progress bar and play line over it.
 * framesPerOverviewStep_ ties these together: setting a take derives it, and the play line, the
 * loop and the touches convert between frames and x with it, so the take comes before any
 * position. A new take, a resize or the switch to the progress outline drops the cache; the
 * overlays otherwise only ask for a repaint.
 */
#include "media/recview/RecView.h"

#include <QPainter>
#include <QResizeEvent>
#include <algorithm>
#include <cmath>

#include "ui/DeviceFamily.h"
#include "ui/kvz/KVZGraphics.h"
#include "ui/lcd/DigiColor.h"
#include "ui/lcd/LcdShadow.h"
#include "ui/paint/PixelGrid.h"

using fenz::media::LoopHandle;
using fenz::media::RecGeometry;
using fenz::ui::TouchEvent;

namespace {

// The overview's lines cast the LCD shadow of the phone's look on both families: the view is
// small on either, and the larger offset keeps the lines readable over it.
fenz::ui::ShadowStyle contentShadow() {
  return fenz::ui::lcdShadow(fenz::ui::DeviceFamily::kPhone);
}

}  // namespace

RecView::RecView(QWidget* parent) : DigiButton(parent) {
  setDigiTitle("");
  handleImage_ = fenz::ui::Image::named("loop_handle.png");
}

RecGeometry RecView::geometry() const {
  return {static_cast<double>(width()), static_cast<double>(height()), inset()};
}

void RecView::resizeEvent(QResizeEvent* e) {
  DigiButton::resizeEvent(e);
  // The form sets the size once. A take shown before a later resize keeps its reduction, drawn
  // over the columns there are; the next take takes the new size.
  contentChanged();
}

// For changes to what drawContent draws: update() alone would paint the cached drawing again.
void RecView::contentChanged() {
  content_.invalidate();
  update();
}

// Rounds outwards and adds a point on each side, so edges between pixels are repainted too: x
// 10.4..11.4 becomes 10..12, then 9..13.
void RecView::updateLayer(const QRectF& r) {
  update(r.toAlignedRect().adjusted(-1, -1, 1, 1));
}

// ---------------------------------------------------------------- data

void RecView::setWaveData(const float* data, int channels, int64_t frames) {
  // The size as the form set it, also before the view was first shown (and resized).
  overviewDataLength_ = fenz::media::overviewDataLength(geometry());
  waveMode_ = true;
  overview_ = fenz::media::reduceWaveform(data, channels, frames, overviewDataLength_);
  framesPerOverviewStep_ = overview_.framesPerStep;
  progressShown_ = false;
  contentChanged();
}

// As in setWaveData, linePos_ and loop_ stay as they are. They hold columns, not frames, so under
// a new step size they stand for other frames until set again.
void RecView::setSeqData(SeqPart* part, double sampleRate) {
  overviewDataLength_ = fenz::media::overviewDataLength(geometry());
  waveMode_ = false;
  roll_ = fenz::media::rollDataOf(part);
  if (roll_.hasEvents)
    framesPerOverviewStep_ =
        fenz::media::seqFramesPerStep(roll_.firstEvent, roll_.lastEvent, sampleRate, overviewDataLength_);
  progressShown_ = false;
  contentChanged();
}

void RecView::setRecordProgress(float progress) {
  // Taken before progress_ changes: the union of the old and new bar covers a bar that shrinks as
  // well as one that grows.
  const QRectF before = progressBarRect();
  // std::clamp would let NaN through, so anything not finite, infinity included, counts as 0.
  progress_ = std::isfinite(progress) ? std::clamp(static_cast<double>(progress), 0.0, 1.0) : 0.0;
  if (!progressShown_) {
    // The bar's outline replaces the take's drawing.
    progressShown_ = true;
    contentChanged();
    return;
  }
  updateLayer(before.united(progressBarRect()));
}

QRectF RecView::progressBarRect() const {
  return fenz::media::progressBar(geometry(), progress_);
}

void RecView::setLinePos(int64_t frame) {
  const RecGeometry g = geometry();
  if (frame == -1) {
    if (linePos_ == -1) return;
    // The old column has to be repainted while linePos_ still names it.
    updateLayer(fenz::media::playLineFrame(g, linePos_));
    linePos_ = -1;
    return;
  }
  const double x = fenz::media::xOfFrame(frame, framesPerOverviewStep_);
  // Clamped as a double, since converting one outside int's range is undefined. Negative frames
  // other than -1 land in column 0.
  const int pos = static_cast<int>(std::clamp(x, 0.0, static_cast<double>(overviewDataLength_)));
  // Many frames share a column, so most timer ticks at a large step size end here without a
  // repaint.
  if (pos == linePos_) return;
  if (linePos_ != -1) updateLayer(fenz::media::playLineFrame(g, linePos_));
  linePos_ = pos;
  updateLayer(fenz::media::playLineFrame(g, linePos_));
}

void RecView::showLoopMarker(int64_t left, int64_t right) {
  // Converted once with the current step size; from here on drags move the marker in view
  // coordinates.
  loop_ = fenz::media::loopMarker(geometry(), left, right, framesPerOverviewStep_);
  loopShown_ = true;
  update();
}

void RecView::hideLoopMarker() {
  if (!loopShown_) return;
  loopShown_ = false;
  update();
}

// ---------------------------------------------------------------- touches

void RecView::touchesBegan(const TouchEvent& e) {
  if (!e.touches.isEmpty()) startInteractionAt(e.touches.front().location.x());
}

void RecView::touchesMoved(const TouchEvent& e) {
  if (!e.touches.isEmpty()) continueInteractionAt(e.touches.front().location.x());
}

void RecView::touchesEnded(const TouchEvent& e) {
  if (!e.touches.isEmpty()) endInteractionAt(e.touches.front().location.x());
}

// Ends like a lifted finger, which releases the handle; with none held, the position is reported
// here too.
void RecView::touchesCancelled(const TouchEvent& e) {
  if (!e.touches.isEmpty()) endInteractionAt(e.touches.front().location.x());
}

void RecView::startInteractionAt(double x) {
  dragged_ = fenz::media::pickLoopHandle(loopShown_, loop_, x);
}

void RecView::continueInteractionAt(double x) {
  if (!loopShown_ || dragged_ == LoopHandle::kNone) return;
  // The listener gets frames computed from the marker dragLoopHandle returns, not from the raw x,
  // so it hears the same bounds that are drawn.
  loop_ = fenz::media::dragLoopHandle(geometry(), loop_, dragged_, x);
  update();
  if (listener_) {
    const fenz::media::LoopFrames f = fenz::media::loopFramesOf(loop_, framesPerOverviewStep_);
    listener_->loopChangedLeft(f.left, f.right);
  }
}

// A drag reports nothing at its end, as each move already did. A touch that took no handle counts
// as a tap however far it moved, at the x where it ended.
void RecView::endInteractionAt(double x) {
  if (dragged_ == LoopHandle::kNone && listener_)
    listener_->positionAt(fenz::media::frameAtX(x, framesPerOverviewStep_));
  dragged_ = LoopHandle::kNone;
}

// ---------------------------------------------------------------- drawing

void RecView::drawContent(QPainter& p) const {
  const RecGeometry g = geometry();
  const double ratio = KVZGraphicsDevicePixelRatio(p);
  const QColor ink = DigiColor::foregroundColor();
  // While recording, the outline is all the cached face holds; drawRect fills the moving bar over
  // it, so progress never redraws this content.
  if (progressShown_) {
    const fenz::ui::PixelStroke s = fenz::ui::insideStroke(fenz::media::progressOutline(g), 1.0, ratio);
    p.setPen(QPen(ink, s.width));
    p.setBrush(Qt::NoBrush);
    p.drawRect(s.path);
    return;
  }
  const double half = g.innerHeight() / 2.0;
  const double pen = fenz::ui::pixelPenWidth(1.0, ratio);
  if (waveMode_) {
    // Lines on whole pixels: the centre line and one vertical line per column.
    const double y0 = fenz::ui::snapToPixel(half, ratio) + pen / 2.0;
    // Flat caps end a line exactly at its points; square ones would lengthen each column by half a
    // pen at both ends.
    p.setPen(QPen(ink, pen, Qt::SolidLine, Qt::FlatCap));
    p.drawLine(QPointF(0.0, y0), QPointF(g.innerWidth(), y0));
    const double scale = fenz::media::waveScale(overview_, half);
    // Checked after the centre line, which therefore shows even when there is nothing to scale.
    if (scale <= 0.0) return;
    const int n = std::min(static_cast<int>(overview_.steps.size()), overviewDataLength_);
    for (int i = 0; i < n; ++i) {
      const fenz::media::WaveOverview::Step& s = overview_.steps[static_cast<size_t>(i)];
      if (s.empty) continue;
      const double x = i + pen / 2.0;
      // y grows downwards, so the maximum gives the top: with y0 20.5 and scale 20, a step of
      // -0.25..0.5 runs from 10.5 to 25.5.
      double top = y0 - s.max * scale;
      double bottom = y0 - s.min * scale;
      // At least one pixel, so a quiet column still shows.
      if (bottom - top < pen) bottom = top + pen;
      p.drawLine(QPointF(x, top), QPointF(x, bottom));
    }
    return;
  }
  // Without a key on, the lowest and highest key are only their defaults and give no rows.
  if (!roll_.hasEvents || !roll_.hasKeyOn) return;
  const fenz::media::RollRows rows = fenz::media::rollRows(roll_.lowestKey, roll_.highestKey);
  for (const fenz::media::RollNote& n : roll_.notes) {
    QRectF r = fenz::media::rollNoteRect(g, rows, roll_.firstEvent, framesPerOverviewStep_, n.on, n.off, n.key);
    // A short note is at least a pixel wide.
    if (r.width() < pen) r.setWidth(pen);
    p.fillRect(fenz::ui::snapToPixels(r, ratio), ink);
  }
}

void RecView::drawLoop(QPainter& p) const {
  const RecGeometry g = geometry();
  QColor area = DigiColor::foregroundColor();
  area.setAlphaF(0.35f);
  p.fillRect(loop_.area, area);
  // Each handle is a bracket at the top and at the bottom of its edge, open towards the loop.
  const double h = g.innerHeight();
  const QSizeF corner = handleImage_.size();
  // A negative scale flips the image about the translated origin, so the origin first moves to the
  // far edge: with h 80, a 10-point-high image at the bottom covers 70..80. save and restore keep
  // one corner's transform out of the next.
  auto bracket = [&](double x, bool mirrored) {
    for (bool bottom : {false, true}) {
      p.save();
      p.translate(mirrored ? x + fenz::media::kHandleWidth : x, bottom ? h : 0.0);
      p.scale(mirrored ? -1.0 : 1.0, bottom ? -1.0 : 1.0);
      handleImage_.draw(p, QRectF(QPointF(0, 0), corner));
      p.restore();
    }
  };
  bracket(loop_.leftHandleX(), false);
  bracket(loop_.rightHandleX(), true);
}

void RecView::drawRect(const QRectF& rect) {
  DigiButton::drawRect(rect);
  QPainter* p = KVZGraphicsGetCurrentContext();
  if (!p) return;
  content_.paint(*p, size(), contentShadow(), [this](QPainter& fp) { drawContent(fp); });
  // The loop is held back while the progress bar shows but stays set, so it reappears with the
  // next take unless hidden.
  if (loopShown_ && !progressShown_) drawLoop(*p);
  if (progressShown_) p->fillRect(progressBarRect(), DigiColor::shadowColor());
  if (linePos_ != -1) p->fillRect(fenz::media::playLineFrame(geometry(), linePos_), DigiColor::foregroundColor());
}
