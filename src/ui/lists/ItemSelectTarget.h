#pragma once
// What the item picker asks its owner: each item's title, and the choice when the picker closes.

#include <string>

class ItemSelectViewController;

class ItemSelectTarget {
 public:
  virtual ~ItemSelectTarget() = default;
  virtual std::string getTitleForItem(int item, ItemSelectViewController* controller) = 0;
  // The picker closed with OK (confirmed) or Cancel, with the item chosen.
  virtual void select(bool confirmed, int item, ItemSelectViewController* controller) = 0;
};
