#pragma once
// A set of key-down slot indices (0..255) in a fixed array, kept in the order the slots entered it,
// so that walks over the keys held go from the oldest press to the newest. Nothing allocates.

#include <array>
#include <cstdint>

namespace fenz::ui {

class KeySlotSet {
 public:
  static constexpr int kCapacity = 256;

  bool contains(int slot) const { return slot >= 0 && slot < kCapacity && member_[slot]; }
  int size() const { return count_; }
  bool empty() const { return count_ == 0; }
  // The i-th member in order of entry.
  int at(int i) const { return order_[i]; }
  // The oldest member; -1 when empty.
  int first() const { return count_ > 0 ? order_[0] : -1; }

  // Adds at the end; a member stays where it is.
  void insert(int slot);
  void erase(int slot);
  void clear();
  // All slots 0..255, in order.
  void fill();

  // Copies the members in order into out (room for kCapacity); answers their count.
  int snapshot(std::array<int16_t, kCapacity>& out) const;

 private:
  std::array<int16_t, kCapacity> order_{};
  std::array<bool, kCapacity> member_{};
  int count_ = 0;
};

}  // namespace fenz::ui
