#pragma once
// The main screen's pictures (see MainArtwork.cpp).

#include <QSizeF>

class QColor;
class QPainter;

namespace imagegen {

enum class PhoneBackground { kPerform, kDigiPerform, kXY, kDigi, kMedia };

// The phone's main view behind each screen (480 x 320).
void drawPhoneBackground(QPainter& p, QSizeF size, PhoneBackground kind);
// The tablet's main view (1024 x 768) and the right-hand panel's ground (496 x 200).
void drawTabletMain(QPainter& p, QSizeF size);
void drawTabletPanel(QPainter& p, QSizeF size, bool media);
// A menu button; unlit, its face is the night ground tinted towards `tint` (the LCD foreground
// unless given).
void drawMenuButton(QPainter& p, QSizeF size, bool lit, const QColor* tint = nullptr);
void drawIcon(QPainter& p, QSizeF size);

}  // namespace imagegen
