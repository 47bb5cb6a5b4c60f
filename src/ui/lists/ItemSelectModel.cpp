/*
 * Turns an item count, a page and a chosen item into button states worked out afresh on each call,
 * so nothing has to be kept in step. The chosen index counts through the whole list, not the page,
 * so its button goes dark on another page and lights again on its own.
 */
#include "ui/lists/ItemSelectModel.h"

#include <algorithm>
#include <utility>

namespace fenz::ui {

void ItemSelectModel::setItemCount(int n) {
  itemCount_ = std::clamp(n, 0, kMaxItems);
}

int ItemSelectModel::pageCount() const {
  // Rounds up: 12 items give 23 / 12 = 1 page, 13 give 24 / 12 = 2.
  return itemCount_ > 0 ? (itemCount_ + kItemsPerPage - 1) / kItemsPerPage : 0;
}

void ItemSelectModel::setTitle(std::string heading, int item) {
  title_ = std::move(heading);
  // Item 30 opens page 30 / 12 = 2, the third; 50 would give 4 and is held at 3, while itemIdx_
  // keeps the 50.
  pageIdx_ = std::clamp(item / kItemsPerPage, 0, kPages - 1);
  itemIdx_ = item;
}

void ItemSelectModel::item(int button) {
  if (button < 0 || button >= kItemsPerPage) return;
  const int chosen = pageIdx_ * kItemsPerPage + button;
  if (chosen >= itemCount_) return;
  itemIdx_ = chosen;
}

void ItemSelectModel::page(int k) {
  if (k < 0 || k >= kPages) return;
  pageIdx_ = k;
}

std::array<ItemSelectModel::Button, ItemSelectModel::kItemsPerPage> ItemSelectModel::buttons() const {
  std::array<Button, kItemsPerPage> out{};
  const int first = pageIdx_ * kItemsPerPage;
  for (int b = 0; b < kItemsPerPage; ++b) {
    Button& button = out[static_cast<size_t>(b)];
    button.item = first + b;
    const bool shown = button.item < itemCount_;
    button.hidden = !shown;
    button.enabled = shown;
    button.inverse = shown && button.item == itemIdx_;
  }
  return out;
}

ItemSelectModel::PageButtons ItemSelectModel::pages() const {
  PageButtons p;
  const int n = pageCount();
  p.labelHidden = n < 2;
  for (int k = 0; k < kPages; ++k) {
    // Buttons 1 and 2 go together: one page needs no page buttons at all.
    p.hidden[static_cast<size_t>(k)] = n < (k < 2 ? 2 : k + 1);
    p.inverse[static_cast<size_t>(k)] = k == pageIdx_;
  }
  return p;
}

}  // namespace fenz::ui
