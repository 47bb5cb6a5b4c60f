// The item picker over its model: pages and buttons for different item counts, the preselected
// item, choosing, and OK, Cancel and Esc.

#include <gtest/gtest.h>

#include <QTest>
#include <string>
#include <vector>

#include "ui/kvz/KVZViewTree.h"
#include "ui/lists/ItemSelectViewController.h"

namespace {

// Stands in for the picker's owner: each title is built from the item's index, and each report is
// appended with its confirmed flag, so a test sees both the values and how often select ran.
struct Target : ItemSelectTarget {
  std::string getTitleForItem(int item, ItemSelectViewController*) override { return "Param " + std::to_string(item); }
  void select(bool confirmed, int item, ItemSelectViewController* c) override {
    chosen.push_back({confirmed, item});
    from = c;
  }
  std::vector<std::pair<bool, int>> chosen;
  ItemSelectViewController* from = nullptr;
};

// Presses 5 pixels up and left of the button's centre. A null button fails the test, but ASSERT_NE
// returns only from this helper, so the calling test runs on.
void click(DigiButton* b) {
  ASSERT_NE(b, nullptr);
  QTest::mouseClick(b, Qt::LeftButton, {}, b->rect().center() - QPoint(5, 5));
}

TEST(ItemSelectViewController, PageButtonsFollowTheItemCount) {
  struct Case {
    // A page holds 12 items, so the count is divided by 12 and rounded up: 42 gives 4 pages, 25
    // gives 3 and 13 gives 2. With 12 items one page is enough, and the page buttons and their
    // label are all hidden.
    int count;
    bool pageShown[4];
    bool labelShown;
  } cases[] = {{42, {true, true, true, true}, true},
               {12, {false, false, false, false}, false},
               {13, {true, true, false, false}, true},
               {25, {true, true, true, false}, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.count);
    ItemSelectViewController picker;
    Target target;
    picker.setTarget(&target);
    picker.setItemCount(c.count);
    // The picker is never shown here, so isVisible() would be false for all buttons; isHidden()
    // tells whether the button itself was hidden.
    for (int k = 0; k < 4; ++k) EXPECT_EQ(!picker.pageButton(k)->isHidden(), c.pageShown[k]) << k;
    EXPECT_EQ(!picker.pageLabel()->isHidden(), c.labelShown);
    EXPECT_STREQ(picker.pageLabel()->digiTitle(), "Page:");
    // Titles count from 1 while indexes count from 0, and the title is there even when the button
    // is hidden.
    EXPECT_STREQ(picker.pageButton(2)->digiTitle(), "3");
  }
}

TEST(ItemSelectViewController, ThePreselectedItemShowsOnItsPageAndCancelReportsIt) {
  QWidget page;
  ItemSelectViewController picker;
  Target target;
  picker.setTarget(&target);
  picker.setItemCount(42);
  // Item 25 falls on page 25 / 12 = 2, which starts at item 24, so it is the second button of the
  // first row.
  picker.setTitle("Set Param 1:", 25);
  KVZAddSubview(&page, picker.view());
  EXPECT_EQ(picker.pageIdx(), 2);
  EXPECT_STREQ(picker.itemLabel()->digiTitle(), "Set Param 1:");
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 4; ++c) {
      DigiButton* b = picker.itemButton(r, c);
      EXPECT_EQ(b->inverse(), r == 0 && c == 1) << r << c;  // row 1, column 2
      EXPECT_EQ(std::string(b->digiTitle()), "Param " + std::to_string(24 + 4 * r + c));
    }
  EXPECT_TRUE(picker.pageButton(2)->inverse());
  EXPECT_FALSE(picker.pageButton(0)->inverse());
  EXPECT_STREQ(picker.okButton()->digiTitle(), "OK");
  EXPECT_TRUE(picker.cancelButton()->dark());

  click(picker.cancelButton());
  // Cancel still names the current item, here the preselected 25; only the false flag tells it
  // from OK.
  EXPECT_EQ(target.chosen, (std::vector<std::pair<bool, int>>{{false, 25}}));
  EXPECT_EQ(target.from, &picker);
  EXPECT_FALSE(KVZIsInView(picker.view())) << "the picker takes itself away";
}

TEST(ItemSelectViewController, TheLastPageHidesItsEmptyButtonsAndAChoiceSurvivesPaging) {
  ItemSelectViewController picker;
  Target target;
  picker.setTarget(&target);
  picker.setItemCount(42);
  picker.setTitle("Set X Param:", 0);
  click(picker.pageButton(3));
  EXPECT_EQ(picker.pageIdx(), 3);
  // Page 3 starts at item 36, so button b stands for item 36 + b, and of 42 items only the first
  // six buttons have one.
  for (int b = 0; b < 12; ++b) {
    DigiButton* button = picker.itemButton(b / 4, b % 4);
    const bool shown = b < 6;  // items 36 to 41
    EXPECT_EQ(!button->isHidden(), shown) << b;
    EXPECT_EQ(button->isEnabled(), shown) << b;
  }
  click(picker.itemButton(1, 1));  // item 41
  EXPECT_EQ(picker.itemIdx(), 41);
  EXPECT_TRUE(picker.itemButton(1, 1)->inverse());
  picker.item(picker.okButton());  // not an item button: ignored
  picker.item(nullptr);
  EXPECT_EQ(picker.itemIdx(), 41);
  click(picker.pageButton(0));
  // Changing the page moves only the view: item 41 stays chosen, and since page 0 holds items 0 to
  // 11, no button there is lit.
  EXPECT_EQ(picker.itemIdx(), 41);
  for (int b = 0; b < 12; ++b) EXPECT_FALSE(picker.itemButton(b / 4, b % 4)->inverse());
  click(picker.okButton());
  EXPECT_EQ(target.chosen, (std::vector<std::pair<bool, int>>{{true, 41}}));
}

// Esc cancels the picker as its Cancel button does.
TEST(ItemSelectViewController, EscapeCancels) {
  QWidget window;
  window.resize(480, 320);
  ItemSelectViewController picker;
  Target target;
  picker.setTarget(&target);
  picker.setItemCount(20);
  picker.setTitle("Set Y Param:", 7);
  KVZAddSubview(&window, picker.view());
  window.show();
  window.activateWindow();
  // A window becomes active some time after it is asked to, so the test waits before it sends
  // keys.
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  click(picker.itemButton(0, 2));  // item 2, only lit
  QTest::keyClick(&window, Qt::Key_Escape);
  // The click moved the choice from 7 to 2 without a report, so Esc hands back 2, not the item
  // given to setTitle.
  EXPECT_EQ(target.chosen, (std::vector<std::pair<bool, int>>{{false, 2}}));
  EXPECT_FALSE(KVZIsInView(picker.view()));
  QTest::keyClick(&window, Qt::Key_Escape);  // gone: a second Esc reports nothing
  EXPECT_EQ(target.chosen.size(), 1u);
}

// No setTarget call is made: the buttons still follow the item count and OK still takes the picker
// away, with empty titles as the only visible difference.
TEST(ItemSelectViewController, WithoutATargetTheTitlesAreEmptyAndNothingIsReported) {
  QWidget page;
  ItemSelectViewController picker;
  picker.setItemCount(5);
  picker.setTitle("Pick", 3);
  KVZAddSubview(&page, picker.view());
  EXPECT_STREQ(picker.itemButton(0, 0)->digiTitle(), "");
  EXPECT_FALSE(picker.itemButton(1, 0)->isHidden());  // item 4
  EXPECT_TRUE(picker.itemButton(1, 1)->isHidden());   // item 5
  click(picker.okButton());
  EXPECT_FALSE(KVZIsInView(picker.view()));
}

}  // namespace
