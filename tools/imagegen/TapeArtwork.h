#pragma once
// The tape panel's pictures (see TapeArtwork.cpp).

#include <QSizeF>

class QPainter;

namespace imagegen {

// One end of a loop handle of the recording view: the bracket's corner at the top of the loop's
// left edge, open to the right and down. The view draws it mirrored for the other three corners.
void drawLoopHandle(QPainter& p, QSizeF size);

}  // namespace imagegen
