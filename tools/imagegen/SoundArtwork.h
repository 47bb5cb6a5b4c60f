#pragma once
// The sound page's and the patch-file list's pictures (see SoundArtwork.cpp).

#include <QSizeF>

class QPainter;

namespace imagegen {

// The patch-file list's ground inside the LCD panel: a dark, recessed field under the list's white
// rows, the size of the list's place in its form.
void drawPatchListWell(QPainter& p, QSizeF size);

}  // namespace imagegen
