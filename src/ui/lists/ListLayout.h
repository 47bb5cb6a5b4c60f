#pragma once
// The list's geometry: 25-point rows, the view's height, and the columns of a row, all laid out from
// the right edge with the widths w1 and w2 of the first row's two info texts (measured by the widget
// in the info font; every row uses the first row's columns).

#include "ui/ModelGeometry.h"

namespace fenz::ui {

constexpr float kListRowHeight = 25.0f;

// The list view's height: a row per item (100 points without a list), at least the container's.
// count < 0 stands for no list.
float listHeight(int count, float containerHeight);

// The frames of one row's three views, relative to the row's top: the name field, the info1 label and
// the info2 label. The info2 column is w2 + 10 wide and ends 5 points before the right edge, the
// info1 column w1 + 10 wide ending 5 points before it, the name field from 5 points in to 5 points
// before the info1 column.
struct ListColumns {
  ModelRect name;
  ModelRect info1;
  ModelRect info2;
};
ListColumns listColumns(float x, float width, float w1, float w2);

// The row's frame of item i in a list whose bounds start at (x, top).
inline ModelRect listRowFrame(int i, float x, float top, float width) {
  return {x, top + kListRowHeight * static_cast<float>(i), width, kListRowHeight};
}

// The row under a touch, rounded down: a touch just above the first row is row -1, not row 0.
int listRowAt(float y, float top);

}  // namespace fenz::ui
