#pragma once
// The media library's pictures (see MediaArtwork.cpp).

#include <QSizeF>

class QPainter;

namespace imagegen {

// The play button's face: playing false is "new_on" (the LCD outline, the button at rest),
// true "new_off" (filled, while a preview plays), each with the LCD drop shadow in the 3-point
// margin at its right and bottom, as the screen's other buttons cast it.
void drawPreviewButton(QPainter& p, QSizeF size, bool playing);

}  // namespace imagegen
