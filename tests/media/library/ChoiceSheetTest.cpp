// The sheet of choices: the action sheet's look with buttons that scroll when the height is short,
// and exactly one answer, the button pressed or -1 when it is put away otherwise.

#include <gtest/gtest.h>

#include <QPointer>
#include <QTest>
#include <QWidget>

#include "media/library/ChoiceSheet.h"
#include "ui/sheet/ActionSheetLayout.h"

namespace {

using fenz::media::ChoiceSheet;
using fenz::media::choiceSheetLayout;
using fenz::ui::DeviceFamily;

TEST(ChoiceSheet, LayoutCentresThePanelAndScrollsWhatDoesNotFit) {
  struct Case {
    DeviceFamily family;
    QSizeF area;
    int buttons;
    int visible;
  };
  const Case cases[] = {
      {DeviceFamily::kPhone, {480, 320}, 3, 3},
      {DeviceFamily::kPhone, {480, 320}, 16, 6},  // the phone: the rest scroll
      {DeviceFamily::kTablet, {1024, 768}, 16, 16},
      {DeviceFamily::kTablet, {1024, 768}, 40, 17},
      {DeviceFamily::kPhone, {200, 60}, 3, 1},  // never fewer than one
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.area.width() << "x" << c.area.height() << ", " << c.buttons);
    const auto l = choiceSheetLayout(c.family, c.area, 1, c.buttons);
    EXPECT_EQ(l.visibleButtons, c.visible);
    EXPECT_NEAR(l.panel.center().x(), c.area.width() / 2, 1.0);
    EXPECT_EQ(l.panel.width(), fenz::ui::sheet::panelWidth(c.family, static_cast<float>(c.area.width())));
    EXPECT_GE(l.buttons.top(), l.title.bottom());
    // The panel stands inside the view whenever a button fits.
    if (c.visible > 1) {
      EXPECT_GE(l.panel.top(), 0.0);
      EXPECT_LE(l.panel.bottom(), c.area.height());
      EXPECT_LE(l.buttons.bottom(), l.panel.bottom() + fenz::ui::sheet::kButtonInset);
    }
  }
}

TEST(ChoiceSheet, AnswersOnceWithTheButtonOrMinusOne) {
  QWidget screen;
  screen.resize(480, 320);
  screen.show();
  struct Case {
    const char* how;
    std::function<void(ChoiceSheet&)> act;
    int answer;
  };
  const Case cases[] = {
      {"the second button", [](ChoiceSheet& s) { QTest::mouseClick(s.button(1), Qt::LeftButton); }, 1},
      {"Esc", [](ChoiceSheet& s) { QTest::keyClick(&s, Qt::Key_Escape); }, -1},
      {"a click beside the panel", [](ChoiceSheet& s) { QTest::mouseClick(&s, Qt::LeftButton, {}, QPoint(4, 4)); }, -1},
      {"dismiss", [](ChoiceSheet& s) { s.dismiss(); }, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.how);
    std::vector<int> answers;
    QPointer<ChoiceSheet> sheet = ChoiceSheet::present(
        &screen, "Select Track from MIDI File", {"Bass", "Lead", "Track 3"}, [&](int b) { answers.push_back(b); });
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->geometry(), screen.rect());
    EXPECT_EQ(sheet->button(2)->digiTitleString(), "Track 3");
    c.act(*sheet);
    if (sheet) sheet->choose(0);  // a second answer is never given
    EXPECT_EQ(answers, std::vector<int>{c.answer});
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(sheet) << "the sheet goes once it answered";
  }
}

}  // namespace
