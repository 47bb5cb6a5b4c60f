/*
 * Scans an unordered array of entries; removal moves the last entry into the gap, so order is not
 * kept.
 */
#include "ui/keyboard/KeyTouchMap.h"

namespace fenz::ui {

int KeyTouchMap::slotFor(TouchId touch) const {
  for (int i = 0; i < count_; ++i)
    if (entries_[i].touch == touch) return entries_[i].slot;
  return -1;
}

void KeyTouchMap::map(TouchId touch, int slot) {
  // Walking backwards, the entry moved into the gap has already been checked.
  for (int i = count_ - 1; i >= 0; --i) {
    const Entry& e = entries_[i];
    if (e.touch == touch || e.slot == slot) eraseAt(i);
  }
  if (count_ < kCapacity) entries_[count_++] = {touch, slot};
}

void KeyTouchMap::unmapTouch(TouchId touch) {
  for (int i = count_ - 1; i >= 0; --i)
    if (entries_[i].touch == touch) eraseAt(i);
}

void KeyTouchMap::unmapSlot(int slot) {
  for (int i = count_ - 1; i >= 0; --i)
    if (entries_[i].slot == slot) eraseAt(i);
}

}  // namespace fenz::ui
