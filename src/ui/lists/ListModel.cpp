/*
 * Keeps the selection and the renamed row in step with the list, and answers the row numbers and
 * heights that the widget applies to its views. setList and clearList leave the selection alone,
 * so it may lie outside the list until updateList runs.
 */
#include "ui/lists/ListModel.h"

#include <cstddef>

#include "ui/lists/ListLayout.h"

namespace fenz::ui {

void ListModel::setList(Items items) {
  items_ = std::move(items);
  hasList_ = true;
}

void ListModel::clearList() {
  items_.clear();
  hasList_ = false;
}

float ListModel::updateList(float containerHeight) {
  if (!isRow(selIdx_)) selIdx_ = count() - 1;
  editingRow_ = -1;
  return listHeight(hasList_ ? count() : -1, containerHeight);
}

std::optional<std::string> ListModel::getSelectedName() const {
  if (!isRow(selIdx_)) return std::nullopt;
  return items_[static_cast<size_t>(selIdx_)]->name();
}

float ListModel::selectName(std::string_view name) {
  for (int i = 0; i < count(); ++i) {
    if (items_[static_cast<size_t>(i)]->name() != name) continue;
    selIdx_ = i;
    return kListRowHeight * static_cast<float>(i);
  }
  return 0.0f;
}

int ListModel::setSelectedEditable() {
  if (!isRow(selIdx_)) return -1;
  editingRow_ = selIdx_;
  return selIdx_;
}

int ListModel::finishEditSelected() {
  if (!isRow(selIdx_)) return -1;
  if (editingRow_ == selIdx_) editingRow_ = -1;
  return selIdx_;
}

ListModel::Touch ListModel::touchBegan(float y, float top) {
  Touch t;
  if (!enabled_) return t;
  t.handled = true;
  const int row = listRowAt(y, top);
  // With row 2 selected, a touch on row 5 answers endEditRow 2, whether or not row 2 was being
  // renamed. A touch below the last row does too, but keeps the selection.
  if (row != selIdx_ && isRow(selIdx_)) {
    t.endEditRow = selIdx_;
    if (editingRow_ == selIdx_) editingRow_ = -1;
  }
  if (isRow(row)) selIdx_ = row;
  return t;
}

}  // namespace fenz::ui
