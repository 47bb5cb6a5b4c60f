/*
 * Turns row counts, text widths and touch heights into list geometry with plain arithmetic.
 */
#include "ui/lists/ListLayout.h"

#include <cmath>

namespace fenz::ui {

float listHeight(int count, float containerHeight) {
  const float h = count < 0 ? 100.0f : kListRowHeight * static_cast<float>(count);
  return h > containerHeight ? h : containerHeight;
}

ListColumns listColumns(float x, float width, float w1, float w2) {
  // For x 0, width 300, w1 60 and w2 40, a2 is 245 and a1 is 170, leaving a name field 160 wide.
  const float a2 = width - w2 - 15.0f;
  const float a1 = a2 - w1 - 15.0f;
  ListColumns c;
  c.name = {x + 5.0f, 4.0f, a1 - 10.0f, 21.0f};
  c.info1 = {x + a1, 0.0f, w1 + 10.0f, kListRowHeight};
  c.info2 = {x + a2, 0.0f, w2 + 10.0f, kListRowHeight};
  return c;
}

int listRowAt(float y, float top) {
  return static_cast<int>(std::floor((y - top) / kListRowHeight));
}

}  // namespace fenz::ui
