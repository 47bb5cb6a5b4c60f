// The media library's pictures: the play button's two faces and the ground under the file list.
// The same look as the rest: the LCD palette, the LCD drop shadow, frames on whole pixels.

#include "imagegen/MediaArtwork.h"

#include <QLinearGradient>
#include <QPainter>

#include "imagegen/Artwork.h"

namespace imagegen {

namespace {

// The screen's buttons keep 3 points at their right and bottom for the shadow.
constexpr double kButtonInset = 3.0;

}  // namespace

void drawPreviewButton(QPainter& p, QSizeF s, bool playing) {
  const QRectF face(0, 0, s.width() - kButtonInset, s.height() - kButtonInset);
  withShadow(p, s, [&](QPainter& q) {
    if (playing) {
      q.setPen(Qt::NoPen);
      q.setBrush(foreground());
      q.drawRect(face);
    } else {
      q.setBrush(Qt::NoBrush);
      drawFrame(q, face, foreground(), 1.0, 0.0);
    }
  });
}

void drawMediaGround(QPainter& p, QSizeF s) {
  const QRectF r(0, 0, s.width(), s.height());
  QLinearGradient g(r.topLeft(), r.bottomLeft());
  g.setColorAt(0.0, blend(night(), Qt::black, 0.35));
  g.setColorAt(0.12, night());
  g.setColorAt(1.0, blend(night(), foreground(), 0.25));
  p.setBrush(g);
  drawFrame(p, r, blend(foreground(), Qt::black, 0.35), 1.0, 5);
  // Lit along its lower edge, as the wells of the perform screens are.
  p.setPen(QPen(background(0.3), 1.0));
  p.drawLine(QPointF(r.left() + 6, r.bottom() - 1.5), QPointF(r.right() - 6, r.bottom() - 1.5));
}

}  // namespace imagegen
