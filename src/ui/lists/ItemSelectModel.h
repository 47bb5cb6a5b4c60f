#pragma once
// The item picker's state without its widget: up to 48 items on up to 4 pages of a 3 x 4 grid of
// buttons, the page shown and the item chosen. Items at 48 and beyond are never shown and cannot be
// chosen: a larger count shows the first 48, and a preselected item past them shows the last page
// with nothing lit (OK then reports the preselected item unchanged). The widget asks buttons() and pages() after every
// change and titles each shown button with its target's title for the button's item; OK and Cancel
// answer what the widget reports to its target.
//
// Buttons are numbered row by row: button 4r + c is row r (0..2), column c (0..3).

#include <array>
#include <string>

namespace fenz::ui {

class ItemSelectModel {
 public:
  static constexpr int kRows = 3;
  static constexpr int kColumns = 4;
  static constexpr int kItemsPerPage = kRows * kColumns;
  static constexpr int kPages = 4;
  static constexpr int kMaxItems = kPages * kItemsPerPage;

  struct Button {
    int item = 0;        // the item it stands for
    bool hidden = true;  // past the last item: hidden and disabled
    bool enabled = false;
    bool inverse = false;  // the chosen item
  };
  struct PageButtons {
    std::array<bool, kPages> hidden{};
    std::array<bool, kPages> inverse{};
    bool labelHidden = false;
  };
  struct Result {
    bool confirmed = false;
    int item = 0;
  };

  // n is held within 0..48; pages = ⌈n / 12⌉; page buttons 1 and 2 and the page label hide below 2
  // pages, page button 3 below 3, page button 4 below 4.
  void setItemCount(int n);
  int itemCount() const { return itemCount_; }
  int pageCount() const;
  // The heading and the preselected item, shown on its page.
  void setTitle(std::string heading, int item);
  const std::string& title() const { return title_; }

  int pageIdx() const { return pageIdx_; }
  int itemIdx() const { return itemIdx_; }

  // An item button was pressed: its item is chosen (only lit; nothing is reported yet). Anything
  // that is not one of the 12 buttons (-1 from the widget's lookup), or a button past the last
  // item, is ignored.
  void item(int button);
  // Page button k (0..3) shows its page; the chosen item stays chosen.
  void page(int k);
  Result ok() const { return {true, itemIdx_}; }
  Result cancel() const { return {false, itemIdx_}; }

  std::array<Button, kItemsPerPage> buttons() const;
  PageButtons pages() const;

 private:
  std::string title_;
  int pageIdx_ = 0;
  int itemIdx_ = 0;
  int itemCount_ = 0;
};

}  // namespace fenz::ui
