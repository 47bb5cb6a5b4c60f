#pragma once
// The four shared colours of the LCD look.

#include <QColor>

class DigiColor {
 public:
  DigiColor() = delete;
  static const QColor& foregroundColor();  // 71, 76, 138
  static const QColor& backgroundColor();  // 185, 210, 210
  static const QColor& darkColor();        // the foreground at alpha 0.5
  static const QColor& shadowColor();      // the foreground at alpha 0.5
};
