#pragma once
// A list's state without its widget: the rows (ListItem), the selected row, whether touches select,
// and which row is being renamed in place. The widget makes one name field and two labels per row
// at the columns of listColumns, paints the row bands, and asks this model what a touch, a selection
// by name or the owner's rename calls do.
//
// A rename is the user's raw text: it goes from the row's name field to the owner's delegate as
// typed; the owner checks it before it becomes a file name. Main thread only.

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ui/lists/ListItem.h"

namespace fenz::ui {

class ListModel {
 public:
  using Items = std::vector<std::shared_ptr<ListItem>>;

  bool hasList() const { return hasList_; }
  const Items& list() const { return items_; }
  void setList(Items items);
  void clearList();  // no list at all
  int count() const { return static_cast<int>(items_.size()); }
  bool isRow(int i) const { return i >= 0 && i < count(); }

  int selIdx() const { return selIdx_; }
  void setSelIdx(int i) { selIdx_ = i; }
  bool enabled() const { return enabled_; }
  void setEnabled(bool on) { enabled_ = on; }

  // After the list changed: the selection comes back into the list (the last row, or -1 for an
  // empty list), the rows are made again (a rename in progress ends). Answers the view's height in
  // a container of this height.
  float updateList(float containerHeight);

  // The selected row's name; none when the selection is outside the list.
  std::optional<std::string> getSelectedName() const;
  // Selects the first row of this name and answers its top (row × 25), for the owner to scroll to;
  // 0 and the selection kept when no row has it.
  float selectName(std::string_view name);

  // The row whose name field opens for renaming (the selected one), -1 when the selection is
  // outside the list.
  int setSelectedEditable();
  // The row whose name field closes again, -1 when the selection is outside the list.
  int finishEditSelected();
  int editingRow() const { return editingRow_; }

  // A touch at y in a list whose bounds start at top, while enabled: the row under it becomes the
  // selection when it is a row; touching another row ends a rename of the old one.
  struct Touch {
    bool handled = false;  // touches select (the view redisplays)
    int endEditRow = -1;   // the row whose name field closes, or -1
  };
  Touch touchBegan(float y, float top);

 private:
  Items items_;
  bool hasList_ = false;
  int selIdx_ = 0;
  bool enabled_ = true;
  int editingRow_ = -1;
};

}  // namespace fenz::ui
