// The tape panel's pictures: the corner of the recording view's loop handles, in LCD ink on a
// clear ground. The handle's bracket is a solid bar along the top (the handle's 10 points) and
// down the loop's edge (15 points), on whole pixels at 1x and 2x, so the brackets stay crisp
// while they are dragged.

#include "imagegen/TapeArtwork.h"

#include <QPainter>

#include "imagegen/Artwork.h"

namespace imagegen {

void drawLoopHandle(QPainter& p, QSizeF s) {
  // Two points thick: the half of a 4-point stroke along the loop's edges that lies inside it.
  constexpr double kBar = 2.0;
  p.setPen(Qt::NoPen);
  p.setBrush(foreground());
  p.drawRect(QRectF(0, 0, s.width(), kBar));
  p.drawRect(QRectF(0, 0, kBar, s.height()));
}

}  // namespace imagegen
