// The keys panel's pictures: LCD ink on a clear ground, as the titles of the buttons that show
// them (the button casts the LCD shadow under them). The overview strip's keys lie where the strip
// says the keys are, so the band the strip draws over them covers the keys the keyboard shows.

#include "imagegen/KeysArtwork.h"

#include <QPainter>
#include <QPainterPath>
#include <algorithm>

#include "imagegen/Artwork.h"
#include "ui/keyboard/KeyboardOverview.h"

namespace imagegen {

namespace {

// Which white keys of an octave (C = 0 .. B = 6) have a black key on their right.
constexpr bool kBlackAfter[7] = {true, true, false, true, true, true, false};

// The pale face of a white key: the LCD ground lifted towards white.
QColor keyFace() {
  return blend(background(), Qt::white, 0.45);
}

// `whites` white keys from C across r, with their black keys; C keys get a dot near the bottom
// when `marks` (the octaves at a glance).
void miniKeys(QPainter& p, const QRectF& r, int whites, double line, bool marks) {
  const double w = r.width() / whites;
  p.setPen(QPen(foreground(), line));
  p.setBrush(keyFace());
  p.drawRect(r);
  for (int k = 1; k < whites; ++k)
    p.drawLine(QPointF(r.left() + k * w, r.top()), QPointF(r.left() + k * w, r.bottom()));
  p.setPen(Qt::NoPen);
  p.setBrush(foreground());
  const double bw = w * 0.62;
  const double bh = r.height() * 0.6;
  for (int k = 0; k + 1 < whites; ++k)
    if (kBlackAfter[k % 7]) p.drawRect(QRectF(r.left() + (k + 1) * w - bw / 2, r.top(), bw, bh));
  if (!marks) return;
  const double dot = std::min(w * 0.18, r.height() * 0.07);
  for (int k = 0; k < whites; k += 7)
    p.drawEllipse(QPointF(r.left() + (k + 0.5) * w, r.bottom() - r.height() * 0.17), dot, dot);
}

// The buttons' pictures are drawn on 40 x 32 points and stretched over the button's face.
double unit(QSizeF s) {
  return std::min(s.width() / 40.0, s.height() / 32.0);
}

}  // namespace

void drawDualModeImage(QPainter& p, QSizeF s) {
  const double u = unit(s);
  miniKeys(p, QRectF(6 * u, 4.5 * u, 28 * u, 10 * u), 7, 1.1 * u, false);
  miniKeys(p, QRectF(6 * u, 18.5 * u, 28 * u, 10 * u), 7, 1.1 * u, false);
}

void drawSlideImage(QPainter& p, QSizeF s) {
  const double u = unit(s);
  miniKeys(p, QRectF(6 * u, 15.5 * u, 28 * u, 13 * u), 7, 1.1 * u, false);
  // A two-way arrow: the keys move with the finger.
  const double y = 8 * u;
  p.setPen(QPen(foreground(), 1.8 * u, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p.setBrush(Qt::NoBrush);
  p.drawLine(QPointF(9 * u, y), QPointF(31 * u, y));
  QPainterPath heads;
  heads.moveTo(13 * u, y - 3.5 * u);
  heads.lineTo(8.5 * u, y);
  heads.lineTo(13 * u, y + 3.5 * u);
  heads.moveTo(27 * u, y - 3.5 * u);
  heads.lineTo(31.5 * u, y);
  heads.lineTo(27 * u, y + 3.5 * u);
  p.drawPath(heads);
}

void drawLockImage(QPainter& p, QSizeF s) {
  const double u = unit(s);
  miniKeys(p, QRectF(6 * u, 19.5 * u, 28 * u, 9 * u), 7, 1.1 * u, false);
  // A padlock: the keys stay where they are and the finger plays them.
  p.setPen(QPen(foreground(), 1.8 * u, Qt::SolidLine, Qt::RoundCap));
  p.setBrush(Qt::NoBrush);
  p.drawArc(QRectF(16.2 * u, 2 * u, 7.6 * u, 9 * u), 0, 180 * 16);
  p.drawLine(QPointF(16.2 * u, 6.5 * u), QPointF(16.2 * u, 9 * u));
  p.drawLine(QPointF(23.8 * u, 6.5 * u), QPointF(23.8 * u, 9 * u));
  p.setPen(Qt::NoPen);
  p.setBrush(foreground());
  p.drawRoundedRect(QRectF(14 * u, 8.5 * u, 12 * u, 8.5 * u), 1.5 * u, 1.5 * u);
  p.setBrush(keyFace());
  p.drawEllipse(QPointF(20 * u, 12 * u), 1.3 * u, 1.3 * u);
}

void drawOctOverviewImage(QPainter& p, QSizeF s) {
  using namespace fenz::ui;
  const double scale = s.width() / kOverviewUnits;
  // The 77 keys from C: 45 white keys, over the strip's key span, a little in from top and bottom.
  const int whites = 45;
  const double inset = std::max(1.5, s.height() * 0.08);
  const QRectF keys(kOverviewKeysStart * scale, inset, kOverviewKeysUnits * scale, s.height() - 2 * inset);
  miniKeys(p, keys, whites, s.height() > 30 ? 1.0 : 0.8, true);
}

}  // namespace imagegen
