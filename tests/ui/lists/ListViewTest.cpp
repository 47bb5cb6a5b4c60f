// The list widget over its model: heights, the first row's columns, touch selection, selection by
// name, and renaming a row in place with the text handed on as typed.

#include <gtest/gtest.h>

#include <QFontMetricsF>
#include <QTest>
#include <memory>
#include <string>
#include <vector>

#include "ui/lists/ListView.h"
#include "ui/paint/Fonts.h"
#include "ui/support/Touches.h"

namespace {

using fenz::ui::TouchPhase;

// Builds rows from triples in the order name, info1, info2.
ListView::Items items(std::initializer_list<std::array<const char*, 3>> rows) {
  ListView::Items v;
  for (const auto& r : rows) v.push_back(std::make_shared<ListItem>(r[0], r[1], r[2]));
  return v;
}

// The rows differ in their names alone, so a name is enough to tell which row a test ended up
// with.
ListView::Items numbered(int n) {
  ListView::Items v;
  for (int i = 0; i < n; ++i)
    v.push_back(std::make_shared<ListItem>("Take " + std::to_string(i), "12.03.2024", "0:42"));
  return v;
}

// A list inside a 400 wide container. The container is the list's Qt parent and deletes it, so the
// plain pointer needs no cleanup. The list starts 100 high, which lets a test see that
// updateList() changed its height.
struct ListRig {
  explicit ListRig(int containerHeight = 300) {
    container.resize(400, containerHeight);
    list = new ListView(&container);
    list->setGeometry(0, 0, 400, 100);
  }
  void show() {
    container.show();
    // A field gets keyboard focus only in an active window, so the rename test has to call this
    // before it waits for focus.
    container.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&container));
  }
  // The middle of a 25 high row: row 1 is at y = 37. An index past the last row gives a point
  // below the rows, which still lies on the list while the list fills its container.
  QPoint row(int i) const { return QPoint(200, 25 * i + 12); }
  QWidget container;
  ListView* list;
};

// Notes the text at Return and the list's selection at the moment an edit ends. The second shows
// the order of events: whether the end is told before or after the selection moves.
class RecordingDelegate : public fenz::ui::TextFieldDelegate {
 public:
  explicit RecordingDelegate(ListView* l) : list(l) {}
  bool textFieldShouldReturn(QLineEdit* field) override {
    returned.push_back(field->text().toStdString());
    return false;
  }
  void textFieldDidEndEditing(QLineEdit*) override { endedWithSelection.push_back(list->selIdx()); }
  ListView* list;
  std::vector<std::string> returned;
  std::vector<int> endedWithSelection;
};

TEST(ListView, TheViewIsARowPerItemAtLeastItsContainersHeight) {
  struct Case {
    int items;  // -1: no list
    int container;
    int height;
  } cases[] = {{3, 300, 300}, {20, 300, 500}, {-1, 50, 100}, {-1, 300, 300}, {0, 40, 40}};
  // Rows are 25 high: 20 rows need 500, while 3 rows need 75 and are stretched to the container's
  // 300. Without a list the height is at least 100, but a list with no rows takes the container's
  // 40 as it is.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.items);
    ListRig rig(c.container);
    if (c.items >= 0) rig.list->setList(numbered(c.items));
    rig.list->updateList();
    EXPECT_EQ(rig.list->height(), c.height);
    EXPECT_EQ(rig.list->width(), 400);
    EXPECT_EQ(rig.list->nameViews().size(), static_cast<size_t>(c.items < 0 ? 0 : c.items));
  }
}

TEST(ListView, UpdateListBringsTheSelectionBackIntoTheList) {
  ListRig rig;
  // An index outside the list is accepted for now; updateList() brings it in, here from 7 to 4,
  // the last of five rows. With no rows left it becomes -1.
  rig.list->setSelIdx(7);
  rig.list->setList(numbered(5));
  rig.list->updateList();
  EXPECT_EQ(rig.list->selIdx(), 4);
  EXPECT_EQ(rig.list->getSelectedName(), "Take 4");
  rig.list->setList({});
  rig.list->updateList();
  EXPECT_EQ(rig.list->selIdx(), -1);
  EXPECT_EQ(rig.list->getSelectedName(), std::nullopt);
  EXPECT_EQ(rig.list->selectName("Take 1"), 0.0f);
  rig.list->setSelectedEditable(nullptr);  // outside the list: nothing
  rig.list->finishEditSelected();
}

TEST(ListView, EveryRowTakesTheColumnsOfTheFirstRowsInfoTexts) {
  ListRig rig;
  rig.list->setList(items({{"Warm Pad", "12.03.2024", "1:23"},
                           {"Bass", "1.1.24", "10:00:00"},
                           {"A much longer name of a take", "", "0:01"}}));
  rig.list->updateList();
  const QFontMetricsF m(fenz::ui::interfaceFont(11, true));
  // Measured from row 0, although row 1 has a longer time and row 2 no date: the first row sets
  // the columns for all.
  const double w1 = m.horizontalAdvance("12.03.2024"), w2 = m.horizontalAdvance("1:23");
  // An info column is its text width plus 10, with a gap of 5 to its right. If w1 were 60 and w2
  // 30, info2 would start at 355, info1 at 280, and the name would run from 5 to 275.
  const double a2 = 400 - w2 - 15, a1 = a2 - w1 - 15;
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    const size_t r = static_cast<size_t>(i);
    EXPECT_EQ(rig.list->nameViews()[r]->geometry(), QRectF(5, 25 * i + 4, a1 - 10, 21).toRect());
    EXPECT_EQ(rig.list->info1Views()[r]->geometry(), QRectF(a1, 25 * i, w1 + 10, 25).toRect());
    EXPECT_EQ(rig.list->info2Views()[r]->geometry(), QRectF(a2, 25 * i, w2 + 10, 25).toRect());
    EXPECT_FALSE(rig.list->nameViews()[r]->isEnabled()) << "names open only for renaming";
  }
  EXPECT_EQ(rig.list->nameViews()[1]->text(), "Bass");
  EXPECT_EQ(rig.list->info2Views()[1]->text(), "10:00:00");
}

TEST(ListView, SelectNameAnswersTheRowsTopAndTouchesSelectRowsInside) {
  ListRig rig;
  rig.list->setList(numbered(4));
  rig.list->updateList();
  EXPECT_EQ(rig.list->selectName("Take 2"), 50.0f);
  EXPECT_EQ(rig.list->selIdx(), 2);
  EXPECT_EQ(rig.list->selectName("Take 9"), 0.0f);
  EXPECT_EQ(rig.list->selIdx(), 2);

  QTest::mouseClick(rig.list, Qt::LeftButton, {}, rig.row(1));  // on the row's (closed) name field
  EXPECT_EQ(rig.list->selIdx(), 1);
  QTest::mouseClick(rig.list, Qt::LeftButton, {}, rig.row(6));  // below the last row
  EXPECT_EQ(rig.list->selIdx(), 1);
  // Dividing -0.5 by 25 and cutting off the fraction would give row 0; rounding down gives -1,
  // which is no row. The touch is sent directly because mouseClick takes whole pixels.
  rig.list->touchesBegan(fenz::test::touchAt(TouchPhase::kBegan, QPointF(200, -0.5), 0.0));  // just above
  EXPECT_EQ(rig.list->selIdx(), 1);
  rig.list->setSelectionEnabled(false);
  QTest::mouseClick(rig.list, Qt::LeftButton, {}, rig.row(3));
  EXPECT_EQ(rig.list->selIdx(), 1);
}

TEST(ListView, ARenameHandsOnTheTypedTextAndTouchingAnotherRowEndsIt) {
  ListRig rig;
  rig.list->setList(numbered(3));
  rig.list->updateList();
  rig.show();
  RecordingDelegate delegate(rig.list);
  // The rename opens on the selected row, so the selection has to be set first.
  rig.list->setSelIdx(0);
  rig.list->setSelectedEditable(&delegate);
  DigiField* field = rig.list->nameViews()[0];
  ASSERT_TRUE(field->isEnabled());
  ASSERT_TRUE(QTest::qWaitFor([&] { return field->hasFocus(); }));
  // Raw user text: separators, dots and spaces reach the owner as typed.
  QTest::keyClicks(field, " ../My Take/2 ");
  QTest::keyClick(field, Qt::Key_Return);
  // The row was called "Take 0", and none of that is left in the text: typing replaced the old
  // name.
  EXPECT_EQ(delegate.returned, (std::vector<std::string>{" ../My Take/2 "}));

  QTest::mouseClick(rig.list, Qt::LeftButton, {}, rig.row(1));
  EXPECT_EQ(delegate.endedWithSelection, std::vector<int>{0}) << "told once, before the selection moved";
  EXPECT_FALSE(field->isEnabled());
  EXPECT_FALSE(field->hasFocus());
  EXPECT_EQ(rig.list->selIdx(), 1);

  // Closed by the owner, who rebuilds the list from the delegate's end of the edit.
  struct Rebuilding : RecordingDelegate {
    using RecordingDelegate::RecordingDelegate;
    // Replaces the rows from inside the callback, while finishEditSelected() is still at work on
    // the list. The base class is called first, so the selection is noted before the rebuild.
    void textFieldDidEndEditing(QLineEdit* f) override {
      RecordingDelegate::textFieldDidEndEditing(f);
      list->setList(numbered(2));
      list->updateList();
    }
  } owner(rig.list);
  rig.list->setSelectedEditable(&owner);
  // Looks the field up again on each try instead of keeping a pointer, since a rebuild can replace
  // the fields.
  ASSERT_TRUE(QTest::qWaitFor([&] { return rig.list->nameViews()[1]->hasFocus(); }));
  rig.list->finishEditSelected();
  // Taking the old rows away during the callback must not report the same edit a second time.
  // Selection 1 is still valid in the new list of two.
  EXPECT_EQ(owner.endedWithSelection.size(), 1u);
  EXPECT_EQ(rig.list->nameViews().size(), 2u);
  EXPECT_EQ(rig.list->getSelectedName(), "Take 1");
}

}  // namespace
