#pragma once
// The knob's value text: the LCD's violet in bold, as every other value, centred near the top of
// the knob on its value plate, in a size that follows the knob's height (set smaller, and then
// shortened, when it would run off the plate). It shows the knob's display buffer.

#include <QRectF>

class QPainter;

class FenzButtonVal {
 public:
  // The plate's width and the room kept from its ends, as fractions of the knob's width.
  static constexpr double kPlateWidth = 68.0 / 96.0;
  static constexpr double kPlateMargin = 3.0 / 96.0;

  explicit FenzButtonVal(const char* valueStr) : valueStr_(valueStr) {}
  void draw(QPainter& painter, const QRectF& bounds) const;

 private:
  const char* valueStr_;
};
