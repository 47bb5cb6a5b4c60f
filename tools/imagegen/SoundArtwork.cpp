// The patch-file list's ground, in the look of the rest: the night colour of the start-up picture
// sunk into the LCD panel, its edge in the LCD ink, lit from below as the other wells are.

#include "imagegen/SoundArtwork.h"

#include <QLinearGradient>
#include <QPainter>

#include "imagegen/Artwork.h"

namespace imagegen {

void drawPatchListWell(QPainter& p, QSizeF size) {
  const QRectF r(QPointF(0, 0), size);
  QLinearGradient fill(r.topLeft(), r.bottomLeft());
  // Darkest under the top edge, where the panel's rim shades it.
  fill.setColorAt(0.0, blend(night(), Qt::black, 0.35));
  fill.setColorAt(0.12, night());
  fill.setColorAt(1.0, blend(night(), foreground(), 0.25));
  p.setBrush(fill);
  drawFrame(p, r, foreground(), 1.0, 5);
  // The lit lower lip.
  p.setPen(QPen(background(0.35), 1.0));
  p.drawLine(QPointF(r.left() + 6, r.bottom() - 1.5), QPointF(r.right() - 6, r.bottom() - 1.5));
}

}  // namespace imagegen
