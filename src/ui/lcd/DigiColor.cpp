/*
 * Builds each shared colour once, on its first use, from the palette's plain numbers, and hands
 * out a reference to that one static object, so callers may hold the reference while the program
 * runs.
 */
#include "ui/lcd/DigiColor.h"

#include "ui/lcd/LcdPalette.h"

namespace {

QColor make(fenz::ui::lcd::Rgb c, double alpha) {
  QColor q(c.r, c.g, c.b);
  q.setAlphaF(static_cast<float>(alpha));
  return q;
}

}  // namespace

const QColor& DigiColor::foregroundColor() {
  static const QColor c = make(fenz::ui::lcd::kForeground, 1.0);
  return c;
}

const QColor& DigiColor::backgroundColor() {
  static const QColor c = make(fenz::ui::lcd::kBackground, 1.0);
  return c;
}

const QColor& DigiColor::darkColor() {
  static const QColor c = make(fenz::ui::lcd::kForeground, fenz::ui::lcd::kDarkAlpha);
  return c;
}

const QColor& DigiColor::shadowColor() {
  static const QColor c = make(fenz::ui::lcd::kForeground, fenz::ui::lcd::kShadowAlpha);
  return c;
}
