// The action sheet: its panel in the middle of what it covers, buttons that scroll when the height
// is short, and exactly one answer, the button pressed or -1 when it is put away otherwise.

#include <gtest/gtest.h>

#include <QKeyEvent>
#include <QPointer>
#include <QTest>
#include <QWidget>

#include "media/library/ActionSheet.h"

namespace {

using fenz::media::ActionSheet;
using fenz::media::sheetLayout;

// Checks the sheet both as pure geometry and as a live widget. The first test feeds view sizes and
// button counts to sheetLayout and compares the rectangles it returns. The second opens a fresh
// sheet with present for each way of answering, collects what the callback receives, then tries to
// answer a second time.
TEST(ActionSheet, LayoutCentresThePanelAndScrollsWhatDoesNotFit) {
  struct Case {
    QSizeF area;
    int buttons;
    int visible;
  };
  const Case cases[] = {
      {{480, 320}, 2, 2},    {{480, 320}, 6, 6}, {{480, 320}, 16, 6},  // the phone: the rest scroll
      {{1024, 768}, 16, 16}, {{200, 60}, 3, 1},                        // never fewer than one
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.area.width() << "x" << c.area.height() << ", " << c.buttons);
    const auto l = sheetLayout(c.area, c.buttons, 34);
    EXPECT_EQ(l.visibleButtons, c.visible);
    EXPECT_NEAR(l.panel.center().x(), c.area.width() / 2, 1.0);
    EXPECT_NEAR(l.panel.center().y(), c.area.height() / 2, 1.0);
    EXPECT_LE(l.panel.width(), 340.0);
    EXPECT_TRUE(l.panel.contains(l.title) && l.panel.contains(l.buttons));
    EXPECT_GE(l.buttons.top(), l.title.bottom());
    // A 200x60 view still gets its one button, so the panel may stand taller than the view; the
    // bounds are asked for only when more than one button shows.
    if (c.visible > 1) {
      EXPECT_GE(l.panel.top(), 0.0);
      EXPECT_LE(l.panel.bottom(), c.area.height());
    }
  }
}

TEST(ActionSheet, AnswersOnceWithTheButtonOrMinusOne) {
  QWidget screen;
  screen.resize(480, 320);
  screen.show();
  struct Case {
    const char* how;
    std::function<void(ActionSheet&)> act;
    int answer;
  };
  const Case cases[] = {
      {"the second button", [](ActionSheet& s) { QTest::mouseClick(s.button(1), Qt::LeftButton); }, 1},
      {"Esc", [](ActionSheet& s) { QTest::keyClick(&s, Qt::Key_Escape); }, -1},
      {"a touch beside the panel", [](ActionSheet& s) { QTest::mouseClick(&s, Qt::LeftButton, {}, QPoint(4, 4)); }, -1},
      {"dismiss", [](ActionSheet& s) { s.dismiss(); }, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.how);
    std::vector<int> answers;
    // QPointer turns null when the widget is deleted, which lets the steps below ask whether the
    // sheet still exists without touching freed memory.
    QPointer<ActionSheet> sheet =
        ActionSheet::present(&screen, {"Do you really want to delete a.wav ?", {"Delete", "Cancel"}, 0, 1},
                             [&](int b) { answers.push_back(b); });
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->geometry(), screen.rect());
    EXPECT_EQ(sheet->button(0)->digiTitleString(), "Delete");
    EXPECT_TRUE(sheet->button(0)->inverse());
    EXPECT_TRUE(sheet->button(1)->dark());
    c.act(*sheet);
    if (sheet) sheet->choose(0);  // a second answer is never given
    EXPECT_EQ(answers, std::vector<int>{c.answer});
    // A deletion left to deleteLater() waits for an event loop, and none runs here, so pending
    // deletions are delivered by hand before the pointer is checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(sheet) << "the sheet goes once it answered";
  }
}

}  // namespace
