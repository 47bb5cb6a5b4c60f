#pragma once
// Which key-down slot each finger (or the mouse) pressed. A touch is an opaque integer that the widget
// gives for the life of one touch. A touch maps to one slot and a slot to at most one touch, so the
// map fits a fixed array of one entry per slot; nothing allocates.

#include <array>
#include <cstdint>

namespace fenz::ui {

using TouchId = std::uint64_t;

class KeyTouchMap {
 public:
  static constexpr int kCapacity = 256;

  // The slot the touch pressed, -1 when it owns none.
  int slotFor(TouchId touch) const;
  // Maps the touch to the slot, replacing the touch's old mapping and any other touch on that slot.
  void map(TouchId touch, int slot);
  void unmapTouch(TouchId touch);
  // A freed slot is owned by no touch any more.
  void unmapSlot(int slot);
  void clear() { count_ = 0; }
  int size() const { return count_; }

 private:
  struct Entry {
    TouchId touch;
    int slot;
  };
  void eraseAt(int i) { entries_[i] = entries_[--count_]; }

  std::array<Entry, kCapacity> entries_{};
  int count_ = 0;
};

}  // namespace fenz::ui
