#pragma once
// The knob's value text: black, centred, near the top of the knob (on the value plate), in a size
// that follows the knob's height. It shows the knob's display buffer.

#include <QRectF>

class QPainter;

class FenzButtonVal {
 public:
  explicit FenzButtonVal(const char* valueStr) : valueStr_(valueStr) {}
  void draw(QPainter& painter, const QRectF& bounds) const;

 private:
  const char* valueStr_;
};
