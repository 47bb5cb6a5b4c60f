// The list's geometry and state: the height rule, the selection clamp, the columns of the first
// row, touch selection (rounded down) with the end of a rename, and selection by name.

#include <gtest/gtest.h>

#include <memory>

#include "ui/lists/ListLayout.h"
#include "ui/lists/ListModel.h"

namespace fenz::ui {
namespace {

ListModel::Items items(int n) {
  ListModel::Items v;
  for (int i = 0; i < n; ++i)
    v.push_back(std::make_shared<ListItem>("row " + std::to_string(i), "2024-01-0" + std::to_string(i % 9),
                                           "0:0" + std::to_string(i % 10)));
  return v;
}

TEST(ListLayout, HeightIsARowPerItemButAtLeastTheContainers) {
  const struct {
    int count;  // -1: no list
    float container;
    float height;
  } cases[] = {{3, 300.0f, 300.0f},  {20, 300.0f, 500.0f}, {0, 300.0f, 300.0f}, {-1, 50.0f, 100.0f},
               {-1, 300.0f, 300.0f}, {12, 300.0f, 300.0f}, {13, 300.0f, 325.0f}};
  for (const auto& c : cases)
    EXPECT_FLOAT_EQ(listHeight(c.count, c.container), c.height) << c.count << " " << c.container;
}

TEST(ListLayout, TheColumnsAreLaidOutFromTheRightEdge) {
  const struct {
    float x, width, w1, w2;
    ListColumns want;
  } cases[] = {
      {0.0f,
       400.0f,
       60.0f,
       30.0f,
       {{5.0f, 4.0f, 270.0f, 21.0f}, {280.0f, 0.0f, 70.0f, 25.0f}, {355.0f, 0.0f, 40.0f, 25.0f}}},
      // Bounds that do not start at 0: every column moves with them, info2 stays w2 + 10 wide.
      {20.0f,
       400.0f,
       60.0f,
       30.0f,
       {{25.0f, 4.0f, 270.0f, 21.0f}, {300.0f, 0.0f, 70.0f, 25.0f}, {375.0f, 0.0f, 40.0f, 25.0f}}},
      {-10.0f,
       320.0f,
       0.0f,
       0.0f,
       {{-5.0f, 4.0f, 280.0f, 21.0f}, {280.0f, 0.0f, 10.0f, 25.0f}, {295.0f, 0.0f, 10.0f, 25.0f}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "x " << c.x << " W " << c.width << " w1 " << c.w1 << " w2 " << c.w2);
    const ListColumns got = listColumns(c.x, c.width, c.w1, c.w2);
    EXPECT_EQ(got.name, c.want.name);
    EXPECT_EQ(got.info1, c.want.info1);
    EXPECT_EQ(got.info2, c.want.info2);
    // info2 ends 5 points before the right edge, info1 5 points before info2.
    EXPECT_FLOAT_EQ(got.info2.right(), c.x + c.width - 5.0f);
    EXPECT_FLOAT_EQ(got.info1.right(), got.info2.x - 5.0f);
    EXPECT_FLOAT_EQ(got.name.right(), got.info1.x - 5.0f);
  }
  EXPECT_EQ(listRowFrame(2, 20.0f, 10.0f, 400.0f), (ModelRect{20.0f, 60.0f, 400.0f, 25.0f}));
}

TEST(ListLayout, ATouchRowIsRoundedDown) {
  EXPECT_EQ(listRowAt(0.0f, 0.0f), 0);
  EXPECT_EQ(listRowAt(24.9f, 0.0f), 0);
  EXPECT_EQ(listRowAt(25.0f, 0.0f), 1);
  EXPECT_EQ(listRowAt(-3.0f, 0.0f), -1);  // just above the first row
  EXPECT_EQ(listRowAt(112.0f, 100.0f), 0);
  EXPECT_EQ(listRowAt(99.0f, 100.0f), -1);
}

TEST(ListModel, UpdateListBringsTheSelectionBackIntoTheList) {
  const struct {
    int selIdx, count, want;
  } cases[] = {{7, 5, 4}, {2, 5, 2}, {-3, 5, 4}, {5, 5, 4}, {0, 0, -1}, {3, 0, -1}};
  for (const auto& c : cases) {
    ListModel list;
    list.setList(items(c.count));
    list.setSelIdx(c.selIdx);
    list.updateList(300.0f);
    EXPECT_EQ(list.selIdx(), c.want) << c.selIdx << " of " << c.count;
  }
  ListModel empty;
  empty.setList({});
  EXPECT_FLOAT_EQ(empty.updateList(80.0f), 80.0f);
  EXPECT_EQ(empty.getSelectedName(), std::nullopt);
  EXPECT_FLOAT_EQ(empty.selectName("row 0"), 0.0f);
  ListModel none;
  EXPECT_FALSE(none.hasList());
  EXPECT_FLOAT_EQ(none.updateList(50.0f), 100.0f);
  EXPECT_EQ(none.getSelectedName(), std::nullopt);
  EXPECT_EQ(none.setSelectedEditable(), -1);
  EXPECT_EQ(none.finishEditSelected(), -1);
}

TEST(ListModel, SelectNameAnswersTheRowsTop) {
  ListModel list;
  list.setList(items(5));
  list.updateList(300.0f);
  EXPECT_FLOAT_EQ(list.selectName("row 2"), 50.0f);
  EXPECT_EQ(list.selIdx(), 2);
  EXPECT_EQ(list.getSelectedName(), "row 2");
  EXPECT_FLOAT_EQ(list.selectName("row 9"), 0.0f);
  EXPECT_EQ(list.selIdx(), 2);
  EXPECT_FLOAT_EQ(list.selectName("Row 2"), 0.0f);  // names compare exactly
  list.setSelIdx(9);
  EXPECT_EQ(list.getSelectedName(), std::nullopt);
}

TEST(ListModel, TouchingRowsSelectsThemAndEndsARename) {
  ListModel list;
  list.setList(items(3));
  list.updateList(300.0f);
  const float top = 40.0f;
  EXPECT_EQ(list.setSelectedEditable(), 0);
  EXPECT_EQ(list.editingRow(), 0);
  // A touch just above row 0 keeps the selection (it is not row 0), and ends the rename as any
  // touch away from the selected row does.
  ListModel::Touch t = list.touchBegan(top - 2.0f, top);
  EXPECT_TRUE(t.handled);
  EXPECT_EQ(list.selIdx(), 0);
  EXPECT_EQ(t.endEditRow, 0);
  EXPECT_EQ(list.editingRow(), -1);
  // Touching the row being renamed leaves the rename going.
  list.setSelectedEditable();
  t = list.touchBegan(top + 0.0f, top);
  EXPECT_EQ(t.endEditRow, -1);
  EXPECT_EQ(list.editingRow(), 0);
  // Touching row 1 ends the rename of row 0 and selects row 1.
  t = list.touchBegan(top + 30.0f, top);
  EXPECT_EQ(t.endEditRow, 0);
  EXPECT_EQ(list.editingRow(), -1);
  EXPECT_EQ(list.selIdx(), 1);
  t = list.touchBegan(top + 75.0f, top);  // below the last row
  EXPECT_EQ(list.selIdx(), 1);
  EXPECT_EQ(t.endEditRow, 1);  // the old row's field closes whenever the touch is elsewhere

  list.setEnabled(false);
  t = list.touchBegan(top + 55.0f, top);
  EXPECT_FALSE(t.handled);
  EXPECT_EQ(list.selIdx(), 1);

  EXPECT_EQ(list.setSelectedEditable(), 1);
  EXPECT_EQ(list.finishEditSelected(), 1);
  EXPECT_EQ(list.editingRow(), -1);
}

TEST(ListModel, RowsKeepTheirTextsAsGiven) {
  // A name typed in a rename is handed on exactly; only its owner turns it into a file name.
  ListItem item("a/../b\tc", "", "");
  item.setName(" ../weird name\n");
  EXPECT_EQ(item.name(), " ../weird name\n");
  item.setInfo1("12.3.2024");
  item.setInfo2("1:05");
  EXPECT_EQ(item.info1(), "12.3.2024");
  EXPECT_EQ(item.info2(), "1:05");
}

}  // namespace
}  // namespace fenz::ui
