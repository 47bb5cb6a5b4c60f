#pragma once
// The perform screen's pictures (see PerformArtwork.cpp): the wheels' two body pictures and their
// mark, and the X/Y pad's puck.

#include <QSizeF>

class QPainter;

namespace imagegen {

// The wheel's body: a ridged cylinder in its slot. The second picture has its ridges half a step
// further round, so that showing the two in turn makes the wheel seem to turn.
void drawWheelBase(QPainter& p, QSizeF size, bool second);
// The mark that travels with the wheel's value.
void drawWheelIndex(QPainter& p, QSizeF size);
// The X/Y pad's puck, centred in its picture; what lies beyond the ring is faint, so the pad's
// edges may cut it.
void drawXYPuck(QPainter& p, QSizeF size);

}  // namespace imagegen
