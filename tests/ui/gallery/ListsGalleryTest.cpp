// Pictures of the item picker and of a list with a row being renamed, for both families at 1x and
// 2x, into screenshots/ui for people to look at. The check is that nothing came out blank.
#include <gtest/gtest.h>

#include <QScrollArea>
#include <QTest>
#include <string>

#include "ui/DeviceFamily.h"
#include "ui/kvz/KVZViewTree.h"
#include "ui/lcd/DigiColor.h"
#include "ui/lists/ItemSelectViewController.h"
#include "ui/lists/ListView.h"
#include "ui/support/Screenshots.h"

namespace {

using fenz::ui::DeviceFamily;

// Repeats twelve names and numbers each later round: item 5 is "Noise", while item 41 gives 41 %
// 12 = 5 and 41 / 12 + 1 = 4, so "Noise 4". This keeps all 42 titles distinct.
struct ParamNames : ItemSelectTarget {
  std::string getTitleForItem(int item, ItemSelectViewController*) override {
    static const char* names[] = {"Osc1 Wave", "Osc1 Octave", "Osc2 Wave", "Osc2 Detune", "Osc Mix",    "Noise",
                                  "Ring Mod",  "Cutoff",      "Resonance", "Filter Type", "Env Amount", "Key Track"};
    return std::string(names[item % 12]) + (item >= 12 ? " " + std::to_string(item / 12 + 1) : "");
  }
  void select(bool, int, ItemSelectViewController*) override {}
};

// Only the family is a parameter here; shoot renders the same widget at both scales, so one run
// leaves two pictures per name.
class ListsGallery : public testing::TestWithParam<DeviceFamily> {
 protected:
  void SetUp() override { fenz::ui::setDeviceFamily(GetParam()); }
  // The family is process-wide, so a phone run must not leave it set for later tests.
  void TearDown() override { fenz::ui::setDeviceFamily(DeviceFamily::kTablet); }

  void shoot(QWidget& w, const std::string& name) {
    for (int scale : {1, 2}) fenz::test::shoot(w, name, GetParam(), scale, Qt::black);
  }
};

TEST_P(ListsGallery, ThePickerOnItsThirdPage) {
  QWidget page;
  page.resize(480, 200);
  ItemSelectViewController picker;
  ParamNames names;
  picker.setTarget(&names);
  picker.setItemCount(42);
  picker.setTitle("Set Param 1:", 25);
  KVZAddSubview(&page, picker.view());
  shoot(page, "picker");
}

TEST_P(ListsGallery, AListWithARowBeingRenamed) {
  QScrollArea area;
  area.resize(480, 200);
  area.setFrameShape(QFrame::NoFrame);
  QPalette deep = area.palette();
  deep.setColor(QPalette::Window, QColor(33, 36, 70));
  area.setPalette(deep);
  // The viewport covers the area's inside and is a widget of its own, so it needs the fill and the
  // palette as well.
  area.viewport()->setAutoFillBackground(true);
  area.viewport()->setPalette(deep);
  area.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  area.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  auto* list = new ListView;
  // The scroll area takes ownership of the list, so it is not deleted here.
  area.setWidget(list);
  list->resize(area.viewport()->width(), 100);  // as wide as the scroll area shows
  ListView::Items rows;
  const char* takes[][3] = {{"Warm Pad take", "12.03.2024 18:02", "0:42"}, {"Bass line", "12.03.2024 18:10", "1:05"},
                            {"Arpeggio in A", "13.03.2024 09:31", "2:17"}, {"Night drive", "14.03.2024 22:48", "12:09"},
                            {"lastRecording", "15.03.2024 07:15", "0:08"}, {"Sketch 6", "15.03.2024 07:20", "0:31"},
                            {"Sketch 7", "15.03.2024 07:26", "0:19"},      {"Sketch 8", "15.03.2024 07:40", "3:44"},
                            {"Sketch 9", "15.03.2024 07:55", "0:12"}};
  for (const auto& t : takes) rows.push_back(std::make_shared<ListItem>(t[0], t[1], t[2]));
  area.show();
  // Showing the area lays out its viewport beside the permanent scroll bar, which can change the
  // width. The list is therefore sized again before it gets its rows.
  list->resize(area.viewport()->width(), 100);
  list->setList(rows);
  list->updateList();
  // Counted from zero, this is "Arpeggio in A", the same row whose name view is typed into below.
  list->setSelIdx(2);
  area.activateWindow();
  // Keyboard focus needs an active window, so editing starts only once there is one; if none
  // comes, the test fails here without a picture.
  ASSERT_TRUE(QTest::qWaitForWindowActive(&area));
  // Lives on the stack until the test ends, so it is still there while the keys are typed and the
  // picture is taken.
  fenz::ui::TextFieldDelegate owner;
  list->setSelectedEditable(&owner);
  QTest::keyClicks(list->nameViews()[2], "Arpeggio in A minor");
  shoot(area, "list-renaming");
}

// The suffix names just the family, as the scale is no parameter of this suite.
INSTANTIATE_TEST_SUITE_P(Families, ListsGallery, testing::Values(DeviceFamily::kTablet, DeviceFamily::kPhone),
                         [](const auto& info) { return info.param == DeviceFamily::kPhone ? "Phone" : "Tablet"; });

}  // namespace
