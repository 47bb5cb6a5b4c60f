// The media library's pictures: the play button's two faces, in the look of the rest (the LCD
// palette, the LCD drop shadow, frames on whole pixels). Its list stands on the patch-file list's
// ground, "patch_list_well".

#include "imagegen/MediaArtwork.h"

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

}  // namespace imagegen
