// The perform screen's pictures, in the look of the knobs: the LCD's pale body lit from the top
// left, outlines and marks in its violet, the controls' drop shadow.

#include "imagegen/PerformArtwork.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <cmath>

#include "imagegen/Artwork.h"

namespace imagegen {

namespace {

// Ridges around the cylinder, as angles from its front.
constexpr int kRidges = 28;

}  // namespace

void drawWheelBase(QPainter& p, QSizeF size, bool second) {
  const double w = size.width(), h = size.height();
  const double u = w / 45.0;  // the tablet's wheel is 45 points wide
  // The slot the wheel turns in.
  const QRectF slot(0.75, 0.75, w - 1.5, h - 1.5);
  QLinearGradient slotFill(slot.topLeft(), slot.topRight());
  slotFill.setColorAt(0.0, blend(night(), Qt::black, 0.55));
  slotFill.setColorAt(1.0, blend(night(), Qt::black, 0.3));
  p.setPen(QPen(blend(night(), foreground(), 0.5), 1.5));
  p.setBrush(slotFill);
  p.drawRoundedRect(slot, 7 * u, 7 * u);
  // The cylinder: bright where it faces the player, darker where it turns away at both ends.
  const QRectF drum(3.5 * u, 2.5, w - 7 * u, h - 5);
  QLinearGradient shade(drum.topLeft(), drum.bottomLeft());
  shade.setColorAt(0.0, blend(background(), foreground(), 0.75));
  shade.setColorAt(0.18, blend(background(), foreground(), 0.2));
  shade.setColorAt(0.45, blend(background(), Qt::white, 0.4));
  shade.setColorAt(0.82, blend(background(), foreground(), 0.25));
  shade.setColorAt(1.0, blend(background(), foreground(), 0.8));
  p.setPen(Qt::NoPen);
  p.setBrush(shade);
  p.drawRoundedRect(drum, 4 * u, 4 * u);
  // The ridges, closer together towards the ends as the surface turns away.
  const double c = drum.center().y(), r = drum.height() / 2.0;
  const double step = M_PI / kRidges;
  for (int k = 0; k <= kRidges; ++k) {
    const double a = -M_PI / 2 + (k + (second ? 0.5 : 0.0)) * step;
    if (a <= -M_PI / 2 || a >= M_PI / 2) continue;
    const double y = c + r * std::sin(a);
    const double face = std::cos(a);  // 1 at the front, 0 at the ends
    p.setPen(QPen(foreground(0.25 + 0.45 * face), std::max(0.6, 1.6 * face * u)));
    p.drawLine(QPointF(drum.left() + 1.5 * u, y), QPointF(drum.right() - 1.5 * u, y));
    p.setPen(QPen(QColor(255, 255, 255, static_cast<int>(70 * face)), 0.8 * u));
    p.drawLine(QPointF(drum.left() + 1.5 * u, y + 1.2 * u), QPointF(drum.right() - 1.5 * u, y + 1.2 * u));
  }
  // Lit from the left: a sheen along the left edge, shade along the right.
  QLinearGradient side(drum.topLeft(), drum.topRight());
  side.setColorAt(0.0, QColor(255, 255, 255, 70));
  side.setColorAt(0.3, QColor(255, 255, 255, 0));
  side.setColorAt(0.75, QColor(0, 0, 0, 0));
  side.setColorAt(1.0, QColor(0, 0, 0, 70));
  p.setBrush(side);
  p.setPen(QPen(foreground(0.8), 1.0));
  p.drawRoundedRect(drum, 4 * u, 4 * u);
}

void drawWheelIndex(QPainter& p, QSizeF size) {
  const double w = size.width(), h = size.height();
  const QRectF mark(0.75, 0.75, w - 1.5, h - 1.5);
  QLinearGradient body(mark.topLeft(), mark.bottomLeft());
  body.setColorAt(0.0, blend(foreground(), Qt::white, 0.25));
  body.setColorAt(1.0, blend(foreground(), Qt::black, 0.3));
  p.setPen(QPen(blend(foreground(), Qt::black, 0.5), 1.0));
  p.setBrush(body);
  p.drawRoundedRect(mark, h * 0.28, h * 0.28);
  // The line across its middle that reads the value.
  p.setPen(QPen(blend(background(), Qt::white, 0.5), std::max(1.5, h / 9.0), Qt::SolidLine, Qt::RoundCap));
  p.drawLine(QPointF(mark.left() + w * 0.18, mark.center().y()), QPointF(mark.right() - w * 0.18, mark.center().y()));
}

void drawXYPuck(QPainter& p, QSizeF size) {
  const QPointF c(size.width() / 2.0, size.height() / 2.0);
  const double u = size.width() / 49.0;
  // A faint halo, so the puck reads on the pad's grid.
  QRadialGradient halo(c, 22 * u);
  halo.setColorAt(0.0, background(0.45));
  halo.setColorAt(0.5, background(0.18));
  halo.setColorAt(1.0, background(0.0));
  p.setPen(Qt::NoPen);
  p.setBrush(halo);
  p.drawEllipse(c, 22 * u, 22 * u);
  // Cross hairs out from the ring.
  p.setPen(QPen(background(0.75), 1.5 * u, Qt::SolidLine, Qt::RoundCap));
  for (QPointF d : {QPointF(1, 0), QPointF(-1, 0), QPointF(0, 1), QPointF(0, -1)})
    p.drawLine(c + d * 11.5 * u, c + d * 18 * u);
  // The ring, pale with a violet rim and centre: within 9 points of the centre, which the pad's
  // area keeps inside the view on both families.
  withShadow(p, size, [&](QPainter& q) {
    q.setPen(QPen(foreground(), 1.2 * u));
    q.setBrush(blend(background(), Qt::white, 0.35));
    q.drawEllipse(c, 8.4 * u, 8.4 * u);
    q.setBrush(foreground());
    q.setPen(Qt::NoPen);
    q.drawEllipse(c, 2.6 * u, 2.6 * u);
  });
}

}  // namespace imagegen
