#pragma once
// The keys panel's pictures (see KeysArtwork.cpp).

#include <QSizeF>

class QPainter;

namespace imagegen {

// The dual-mode button: two keyboards, one above the other.
void drawDualModeImage(QPainter& p, QSizeF size);
// The lock button while the keyboard scrolls under a sliding finger: keys under a two-way arrow.
void drawSlideImage(QPainter& p, QSizeF size);
// The lock button while a sliding finger plays each key (glissando): keys under a padlock.
void drawLockImage(QPainter& p, QSizeF size);
// The overview strip: the keyboard's 77 keys in miniature where the strip lays them out.
void drawOctOverviewImage(QPainter& p, QSizeF size);

}  // namespace imagegen
