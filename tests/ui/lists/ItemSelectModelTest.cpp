// The item picker's pages and buttons: which page buttons hide, which item each button stands for,
// which is lit, and what OK and Cancel report.

#include <gtest/gtest.h>

#include "ui/lists/ItemSelectModel.h"

namespace fenz::ui {
namespace {

TEST(ItemSelectModel, PageButtonsHideBelowTheirPage) {
  const struct {
    int items;
    int pages;
    bool hidden[4];
    bool labelHidden;
  } cases[] = {{0, 0, {true, true, true, true}, true},      {1, 1, {true, true, true, true}, true},
               {12, 1, {true, true, true, true}, true},     {13, 2, {false, false, true, true}, false},
               {25, 3, {false, false, false, true}, false}, {42, 4, {false, false, false, false}, false},
               {48, 4, {false, false, false, false}, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.items);
    ItemSelectModel m;
    m.setItemCount(c.items);
    EXPECT_EQ(m.pageCount(), c.pages);
    const ItemSelectModel::PageButtons p = m.pages();
    for (int k = 0; k < 4; ++k) EXPECT_EQ(p.hidden[k], c.hidden[k]) << "page button " << k + 1;
    EXPECT_EQ(p.labelHidden, c.labelHidden);
  }
}

TEST(ItemSelectModel, TheLastPageOf42ShowsItems36To41) {
  ItemSelectModel m;
  m.setItemCount(42);
  m.page(3);
  const auto buttons = m.buttons();
  for (int b = 0; b < 12; ++b) {
    SCOPED_TRACE(b);
    EXPECT_EQ(buttons[b].item, 36 + b);
    EXPECT_EQ(buttons[b].hidden, b >= 6);
    EXPECT_EQ(buttons[b].enabled, b < 6);
  }
  EXPECT_TRUE(m.pages().inverse[3]);
  EXPECT_FALSE(m.pages().inverse[0]);
}

TEST(ItemSelectModel, TitleShowsThePreselectedItemsPage) {
  ItemSelectModel m;
  m.setItemCount(42);
  m.setTitle("X Controller", 25);
  EXPECT_EQ(m.title(), "X Controller");
  EXPECT_EQ(m.pageIdx(), 2);  // page 3
  const auto buttons = m.buttons();
  for (int b = 0; b < 12; ++b) EXPECT_EQ(buttons[b].inverse, b == 1) << b;  // row 1, column 2
  EXPECT_TRUE(m.pages().inverse[2]);
  const ItemSelectModel::Result r = m.cancel();
  EXPECT_FALSE(r.confirmed);
  EXPECT_EQ(r.item, 25);
}

TEST(ItemSelectModel, ChoosingLightsTheItemAndOkReportsIt) {
  ItemSelectModel m;
  m.setItemCount(30);
  m.setTitle("Knob 1", 3);
  m.page(1);
  m.item(6);  // row 2, column 3 of page 2
  EXPECT_EQ(m.itemIdx(), 18);
  m.page(0);  // another page: the choice stays, lit nowhere on this page
  for (const auto& b : m.buttons()) EXPECT_FALSE(b.inverse);
  m.page(1);
  EXPECT_TRUE(m.buttons()[6].inverse);
  // Not one of the 12 buttons, or not a page: ignored.
  m.item(-1);
  m.item(12);
  m.page(4);
  m.page(-1);
  EXPECT_EQ(m.itemIdx(), 18);
  EXPECT_EQ(m.pageIdx(), 1);
  const ItemSelectModel::Result r = m.ok();
  EXPECT_TRUE(r.confirmed);
  EXPECT_EQ(r.item, 18);
}

// Items at 48 and beyond are never shown and cannot be chosen: no fifth page, however many items
// or whichever item is preselected.
TEST(ItemSelectModel, ItemsFrom48OnCannotBeChosen) {
  ItemSelectModel m;
  m.setItemCount(60);
  EXPECT_EQ(m.pageCount(), 4);
  m.setTitle("Knob 1", 50);
  EXPECT_EQ(m.pageIdx(), 3) << "a fifth page";
  for (const auto& b : m.buttons()) {
    EXPECT_LT(b.item, 48);
    EXPECT_FALSE(b.inverse) << b.item;
  }
  for (int b = 0; b < 12; ++b) {
    m.item(b);
    EXPECT_LT(m.itemIdx(), 48);
  }
  EXPECT_EQ(m.itemIdx(), 47);

  // A button past the last item chooses nothing, even on a page its page button hides.
  m.setItemCount(30);
  m.setTitle("Knob 2", 5);
  m.page(3);
  m.item(0);
  EXPECT_EQ(m.itemIdx(), 5);
  EXPECT_EQ(m.ok().item, 5);
}

}  // namespace
}  // namespace fenz::ui
