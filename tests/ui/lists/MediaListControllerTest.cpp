// The list base of the media screens over a real folder: rows read through the media folder's
// module, sorting that keeps the selected file selected, the sort button's title, a reload that
// keeps the selection on the file, and selection by name that scrolls the row into view.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QScrollArea>
#include <QScrollBar>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "support/TempDir.h"
#include "ui/lcd/DigiButton.h"
#include "ui/lists/MediaListController.h"
#include "ui/lists/MediaListView.h"

namespace {

using namespace fenz::ui;

// A list of every regular file of the folder, its length and type taken from its size (a byte a
// second, MIDI when odd), on a view of four visible rows.
class FileListScreen : public MediaListController {
 public:
  // onContents: the list stands on a contents widget that the form put into the scroll area.
  FileListScreen(std::string mediaDir, int modes, bool onContents = false)
      : MediaListController(std::move(mediaDir)), modes_(modes), onContents_(onContents) {}
  int sortModeCount() const override { return modes_; }
  void loadFileList() override {
    FileList rows;
    const auto listed = mediaFolder().list();
    if (listed)
      for (const fenz::FolderEntry& e : *listed)
        if (e.regularFile)
          rows.push_back(std::make_shared<MediaListItem>(e.name, e.modified, static_cast<float>(e.size),
                                                         e.size % 2 ? kMediaTypeMidi : kMediaTypeAudio));
    showFileList(std::move(rows));
  }
  std::string sortTitle() const {
    auto* b = qobject_cast<DigiButton*>(sortButton());
    return b ? b->digiTitleString().toStdString() : "";
  }
  int offset() const { return scrollView()->verticalScrollBar()->value(); }

 protected:
  QWidget* loadView() override {
    auto* v = new QWidget;
    v->resize(400, 140);
    auto* sort = new DigiButton(v);
    sort->setObjectName("sortButton");
    sort->setGeometry(0, 0, 120, 30);
    auto* area = new QScrollArea(v);
    area->setObjectName("scrollView");
    area->setFrameShape(QFrame::NoFrame);
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    area->setGeometry(0, 40, 400, 100);  // four rows
    auto* list = new MediaListView;
    list->setObjectName("listView");
    list->resize(380, 100);
    if (onContents_) {
      auto* contents = new QWidget;
      contents->resize(380, 100);
      list->setParent(contents);
      area->setWidget(contents);
    } else {
      area->setWidget(list);
    }
    v->show();
    return v;
  }

 private:
  int modes_;
  bool onContents_;
};

void file(const fenz::test::TempDir& dir, const std::string& name, size_t bytes, int age) {
  std::ofstream(dir.file(name), std::ios::binary) << std::string(bytes, 'x');
  const struct timespec times[2] = {{0, UTIME_OMIT}, {1700000000 - age, 0}};
  utimensat(AT_FDCWD, dir.file(name).c_str(), times, 0);
}

std::vector<std::string> names(const MediaListController& c) {
  std::vector<std::string> out;
  for (const auto& r : c.fileList()) out.push_back(r->name());
  return out;
}

TEST(MediaListController, SortingStepsThroughTheModesAndTheSelectionFollowsTheFile) {
  fenz::test::TempDir dir;
  file(dir, "b.wav", 4, 30);      // audio, 4 s, oldest
  file(dir, "a.mid", 3, 10);      // MIDI, 3 s, newest
  file(dir, "C.wav", 6, 20);      // audio, 6 s
  file(dir, ".import-x1", 1, 0);  // a copy in progress never shows
  FileListScreen screen(dir.path(), kMediaSortModes);
  screen.view();
  EXPECT_EQ(names(screen), (std::vector<std::string>{"C.wav", "a.mid", "b.wav"}));
  EXPECT_EQ(screen.getSelectedName(), "C.wav") << "the first row is selected";
  EXPECT_EQ(screen.sortTitle(), "Sorted Names");

  screen.listView()->selectName("b.wav");
  struct Step {
    const char* title;
    std::vector<std::string> order;
  } steps[] = {
      {"Sorted Dates", {"a.mid", "C.wav", "b.wav"}},
      {"Sorted Lengths", {"C.wav", "b.wav", "a.mid"}},
      {"Sorted Types", {"a.mid", "C.wav", "b.wav"}},  // the two audio files as they stood
      {"Sorted Names", {"C.wav", "a.mid", "b.wav"}},
  };
  for (const Step& s : steps) {
    screen.sort(screen.sortButton());
    EXPECT_EQ(screen.sortTitle(), s.title);
    EXPECT_EQ(names(screen), s.order) << s.title;
    EXPECT_EQ(screen.getSelectedName(), "b.wav") << s.title;
    ASSERT_TRUE(screen.getSelectedItem());
    EXPECT_EQ(screen.getSelectedItem()->name(), "b.wav") << "the row is the list view's";
    std::vector<std::string> shown;
    for (const auto& field : screen.listView()->nameViews()) shown.push_back(field->text().toStdString());
    EXPECT_EQ(shown, s.order) << "the list view shows the order";
  }
  EXPECT_EQ(screen.getSelectedPath(), dir.file("b.wav"));

  // The patch-file list's button toggles between names and dates.
  FileListScreen patches(dir.path(), 2);
  patches.view();
  for (const char* title : {"Sorted Dates", "Sorted Names", "Sorted Dates"}) {
    patches.sort(nullptr);
    EXPECT_EQ(patches.sortTitle(), title);
  }
}

TEST(MediaListController, AReloadKeepsTheSelectedFileAndAnEmptyListSortsNothing) {
  fenz::test::TempDir dir;
  file(dir, "m.wav", 2, 0);
  file(dir, "n.wav", 2, 0);
  FileListScreen screen(dir.path(), kMediaSortModes);
  screen.view();
  screen.selectName("n.wav");
  file(dir, "a.wav", 2, 0);  // comes before it
  screen.updateController();
  EXPECT_EQ(names(screen), (std::vector<std::string>{"a.wav", "m.wav", "n.wav"}));
  EXPECT_EQ(screen.getSelectedName(), "n.wav");

  fenz::test::TempDir empty;
  FileListScreen none(empty.path(), kMediaSortModes);
  none.view();
  none.sort(nullptr);
  EXPECT_EQ(none.sortTitle(), "Sorted Names");
  EXPECT_FALSE(none.getSelectedName());
  EXPECT_FALSE(none.getSelectedItem());
  EXPECT_FALSE(none.getSelectedPath());
}

TEST(MediaListController, SelectingANameScrollsItsRowIntoView) {
  // The rule on its own: to the row when it lies above or below the four visible rows.
  struct Case {
    float rowTop, offset, expected;
  } cases[] = {{50, 0, 0}, {75, 0, 0}, {100, 0, 100}, {25, 50, 25}, {50, 50, 50}, {125, 50, 50}, {150, 50, 150}};
  for (const Case& c : cases)
    EXPECT_EQ(MediaListController::scrollOffsetFor(c.rowTop, c.offset, 100), c.expected) << c.rowTop << " " << c.offset;

  fenz::test::TempDir dir;
  for (int i = 0; i < 20; ++i) file(dir, "take" + std::string(i < 10 ? "0" : "") + std::to_string(i) + ".wav", 2, 0);
  for (bool onContents : {false, true}) {
    SCOPED_TRACE(onContents ? "on a contents widget" : "the area's widget");
    FileListScreen screen(dir.path(), kMediaSortModes, onContents);
    screen.view();
    ASSERT_EQ(screen.fileList().size(), 20u);
    EXPECT_EQ(screen.scrollView()->widget()->height(), 500) << "the content is the list's size";
    screen.selectName("take10.wav");
    EXPECT_EQ(screen.getSelectedName(), "take10.wav");
    EXPECT_EQ(screen.offset(), 250);
    screen.selectName("take11.wav");  // visible already
    EXPECT_EQ(screen.offset(), 250);
    screen.selectName("take02.wav");
    EXPECT_EQ(screen.offset(), 50);
    screen.selectNameTop("take04.wav");
    EXPECT_EQ(screen.offset(), 100);
    EXPECT_EQ(screen.getSelectedName(), "take04.wav");
  }
}

}  // namespace
