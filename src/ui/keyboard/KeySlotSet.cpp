/*
 * Pairs a membership flag per slot with an ordered list, changed together; since a slot is listed
 * at most once, the list cannot outgrow its array.
 */
#include "ui/keyboard/KeySlotSet.h"

namespace fenz::ui {

void KeySlotSet::insert(int slot) {
  if (slot < 0 || slot >= kCapacity || member_[slot]) return;
  member_[slot] = true;
  order_[count_++] = static_cast<int16_t>(slot);
}

void KeySlotSet::erase(int slot) {
  if (!contains(slot)) return;
  member_[slot] = false;
  // Membership was checked above, so the search ends.
  int i = 0;
  while (order_[i] != slot) ++i;
  for (; i + 1 < count_; ++i) order_[i] = order_[i + 1];
  --count_;
}

void KeySlotSet::clear() {
  member_.fill(false);
  count_ = 0;
}

void KeySlotSet::fill() {
  for (int i = 0; i < kCapacity; ++i) {
    order_[i] = static_cast<int16_t>(i);
    member_[i] = true;
  }
  count_ = kCapacity;
}

// Walking the copy lets a caller change the set meanwhile.
int KeySlotSet::snapshot(std::array<int16_t, kCapacity>& out) const {
  for (int i = 0; i < count_; ++i) out[i] = order_[i];
  return count_;
}

}  // namespace fenz::ui
