// The action sheet: where its parts stand on each family, the order of its buttons, and how it
// goes (a choice, a click outside, Esc) with exactly one answer to its delegate; and pictures of it
// over a view on both families at 1x and 2x, into screenshots/ui.
#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <string>
#include <vector>

#include "ui/DeviceFamily.h"
#include "ui/lcd/DigiButton.h"
#include "ui/lcd/DigiColor.h"
#include "ui/sheet/ActionSheet.h"

namespace {

using fenz::ui::DeviceFamily;
using fenz::ui::ModelRect;
namespace sheet = fenz::ui::sheet;

// Keeps each answer in the order it comes, then runs `then` if a test has set it, still inside the
// delegate call. The sheet's title is copied at once, since the sheet deletes itself after
// answering and cannot be asked later.
struct Answers : ActionSheetDelegate {
  struct Answer {
    int index;
    QString title;
    QString sheetTitle;
  };
  std::vector<Answer> got;
  std::function<void()> then;
  void actionSheet(ActionSheet* s, int index, const QString& title) override {
    got.push_back({index, title, s->title()});
    if (then) then();
  }
};

// The point is in the widget's own coordinates. A null widget ends only this helper; the calling
// test runs on.
void click(QWidget* w, QPoint at) {
  ASSERT_NE(w, nullptr);
  QTest::mouseClick(w, Qt::LeftButton, {}, at);
}

void clickButton(ActionSheet* s, int index) {
  DigiButton* b = s->button(index);
  ASSERT_NE(b, nullptr) << index;
  click(b, b->innerRect().center().toPoint());
}

// The panel is centred and its origin comes out in whole points: (768 - 181) / 2 = 293.5 gives
// 294. From there the first button stands at 294 + 14 + 19 + 10 = 337, the next 42 lower at 379,
// and the cancel button another 42 + 8 lower at 429. With no title both its lines and the 10 below
// it drop out, so the last case starts at 354 + 14 = 368.
TEST(ActionSheetLayout, PanelTitleAndButtonsOnEachFamily) {
  struct Case {
    DeviceFamily family;
    float hostW, hostH;
    int titleLines, buttons;
    bool cancel;
    ModelRect panel;
    std::vector<float> buttonTops;
  } cases[] = {
      // 14 + 19 + 10 + (3 x 42 - 10) + 8 + 14 = 181 high, centred on the tablet's 1024 x 768.
      {DeviceFamily::kTablet, 1024, 768, 1, 3, true, {322, 294, 380, 181}, {337, 379, 429}},
      // The phone's narrower panel; two title lines; the cancel gap only before the cancel button.
      {DeviceFamily::kPhone, 480, 320, 2, 3, true, {90, 60, 300, 200}, {122, 164, 214}},
      // No cancel button: no gap.
      {DeviceFamily::kPhone, 480, 320, 1, 2, false, {90, 95, 300, 131}, {138, 180}},
      // No title: the buttons start at the padding.
      {DeviceFamily::kTablet, 1024, 768, 0, 1, true, {322, 354, 380, 60}, {368}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.titleLines << " lines, " << c.buttons << " buttons");
    const sheet::SheetLayout l = sheet::layoutSheet(c.family, c.hostW, c.hostH, c.titleLines, c.buttons, c.cancel);
    EXPECT_EQ(l.panel, c.panel);
    EXPECT_EQ(l.title, (ModelRect{c.panel.x + 14, c.panel.y + 14, c.panel.w - 28, 19.0f * c.titleLines}));
    ASSERT_EQ(l.buttons.size(), c.buttonTops.size());
    for (size_t i = 0; i < l.buttons.size(); ++i) {
      const ModelRect& b = l.buttons[i];
      EXPECT_EQ(b.y, c.buttonTops[i]) << i;
      // Each face (the frame less the inset) lines up with the title and stays in the panel.
      EXPECT_EQ(b.x, c.panel.x + 14) << i;
      EXPECT_EQ(b.right() - sheet::kButtonInset, c.panel.right() - 14) << i;
      EXPECT_LE(b.bottom() - sheet::kButtonInset, c.panel.bottom() - 14) << i;
    }
  }
}

TEST(ActionSheetLayout, ANarrowViewNarrowsThePanelAndOutsideIsEverythingElse) {
  // The tablet's panel would be 380 wide; a view of 300 leaves 300 - 28 = 272, with 14 free on
  // either side.
  const sheet::SheetLayout l = sheet::layoutSheet(DeviceFamily::kTablet, 300, 200, 1, 2, true);
  EXPECT_EQ(l.panel.w, 300 - 28);
  EXPECT_EQ(l.panel.x, 14);
  // The panel owns its top left corner but not its right edge: half a point short of the far
  // corner is still inside, while x equal to right() is already outside.
  EXPECT_FALSE(sheet::isOutsidePanel(l, {l.panel.x, l.panel.y}));
  EXPECT_FALSE(sheet::isOutsidePanel(l, {l.panel.right() - 0.5f, l.panel.bottom() - 0.5f}));
  EXPECT_TRUE(sheet::isOutsidePanel(l, {l.panel.right(), l.panel.y + 5}));
  EXPECT_TRUE(sheet::isOutsidePanel(l, {l.panel.x + 5, l.panel.y - 1}));
}

// A tablet-sized view with one button for the sheet to cover; the button belongs to the view as
// its Qt child. The view has to be shown, because a child widget counts as visible only when its
// ancestors are.
class Sheet : public testing::Test {
 protected:
  void SetUp() override {
    host.resize(1024, 768);
    under = new QPushButton("under", &host);
    under->setGeometry(10, 10, 100, 30);
    host.show();
  }
  // The delete question, with a destructive button, another and a cancel button.
  ActionSheet* deleteSheet() {
    auto* s = new ActionSheet("Do you really want to delete take.fenz ?", &answers, "Cancel", "Delete take.fenz",
                              {"Delete All Files"});
    s->showInView(&host);
    return s;
  }
  QWidget host;
  QPushButton* under = nullptr;
  Answers answers;
};

TEST_F(Sheet, ButtonsAreNumberedDestructiveFirstAndCancelLast) {
  ActionSheet* s = deleteSheet();
  ASSERT_EQ(s->numberOfButtons(), 3);
  EXPECT_EQ(s->destructiveButtonIndex(), 0);
  EXPECT_EQ(s->firstOtherButtonIndex(), 1);
  EXPECT_EQ(s->cancelButtonIndex(), 2);
  const char* titles[] = {"Delete take.fenz", "Delete All Files", "Cancel"};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(s->buttonTitleAtIndex(i), titles[i]);
    EXPECT_EQ(s->button(i)->digiTitleString(), titles[i]);
  }
  EXPECT_TRUE(s->button(0)->inverse());
  EXPECT_TRUE(s->button(2)->dark());
  EXPECT_EQ(s->buttonTitleAtIndex(3), "");
  EXPECT_EQ(s->button(-1), nullptr);

  // Without a destructive button the others start at 0, and cancel follows them at 2.
  ActionSheet plain("Export Sound", &answers, "Cancel", "", {"Email", "Media Folder"});
  EXPECT_EQ(plain.destructiveButtonIndex(), -1);
  EXPECT_EQ(plain.firstOtherButtonIndex(), 0);
  EXPECT_EQ(plain.buttonTitleAtIndex(1), "Media Folder");
  EXPECT_EQ(plain.cancelButtonIndex(), 2);
}

TEST_F(Sheet, ItCoversTheViewUntilItGoes) {
  // A QPointer turns null when the sheet is destroyed, so the test can see the deletion without
  // touching a dead object.
  QPointer<ActionSheet> s = deleteSheet();
  EXPECT_TRUE(s->isVisible());
  EXPECT_EQ(s->geometry(), host.rect());
  // What lies under it cannot be reached.
  EXPECT_EQ(host.childAt(under->geometry().center()), s.data());
  host.resize(800, 600);
  EXPECT_EQ(s->geometry(), QRect(0, 0, 800, 600)) << "it follows the view";
  EXPECT_EQ(s->layout().panel.x, (800 - 380) / 2);
  clickButton(s, 1);
  // The deletion is deferred and the test runs no event loop of its own, so the pending deletions
  // are sent by hand.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(s.isNull()) << "the sheet deletes itself once answered";
  EXPECT_EQ(host.childAt(under->geometry().center()), under);
}

// A click outside and Esc count as pressing cancel, so they too report index 2 and its title.
TEST_F(Sheet, EachWayOfGoingAnswersOnceWithTheButton) {
  struct Case {
    const char* how;
    int index;
    const char* title;
  } cases[] = {{"destructive", 0, "Delete take.fenz"},
               {"other", 1, "Delete All Files"},
               {"cancel", 2, "Cancel"},
               {"outside", 2, "Cancel"},
               {"escape", 2, "Cancel"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.how);
    answers.got.clear();
    QPointer<ActionSheet> s = deleteSheet();
    const std::string how = c.how;
    if (how == "outside") {
      // A click on the panel itself, between its parts, does nothing.
      const ModelRect p = s->layout().panel;
      // Four points in from the corner falls in the panel's 14-point padding, clear of title and
      // buttons.
      click(s, QPoint(static_cast<int>(p.x + 4), static_cast<int>(p.y + 4)));
      EXPECT_TRUE(answers.got.empty());
      click(s, QPoint(5, 5));
    } else if (how == "escape") {
      QTest::keyClick(s, Qt::Key_Escape);
    } else {
      clickButton(s, c.index);
    }
    ASSERT_EQ(answers.got.size(), 1u);
    EXPECT_EQ(answers.got[0].index, c.index);
    EXPECT_EQ(answers.got[0].title, c.title);
    EXPECT_EQ(answers.got[0].sheetTitle, "Do you really want to delete take.fenz ?");
    // The sheet is hidden at once but must still exist here, because the call below goes to it;
    // its deletion waits for the events sent at the end of the pass.
    ASSERT_FALSE(s.isNull());
    EXPECT_FALSE(s->isVisible());
    // Anything after the answer is too late.
    s->dismissWithButtonIndex(0);
    EXPECT_EQ(answers.got.size(), 1u);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
}

TEST_F(Sheet, WithoutACancelButtonEscAndOutsideAnswerMinusOne) {
  for (bool escape : {true, false}) {
    answers.got.clear();
    auto* s = new ActionSheet("Select Track from MIDI File", &answers, "", "", {"Bass", "Lead"});
    s->showInView(&host);
    if (escape)
      QTest::keyClick(s, Qt::Key_Escape);
    else
      click(s, QPoint(host.width() - 3, host.height() - 3));
    ASSERT_EQ(answers.got.size(), 1u);
    EXPECT_EQ(answers.got[0].index, -1);
    EXPECT_EQ(answers.got[0].title, "");
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
}

// The second sheet is created and shown while the first is still inside its delegate call, and it
// has to survive the first one's deletion afterwards.
TEST_F(Sheet, AnAnswerMayShowTheNextSheetAndALongTitleKeepsToThreeLines) {
  QPointer<ActionSheet> second;
  answers.then = [&] {
    answers.then = nullptr;
    // The 200-letter word is there to overrun the title, whose line count stops at kMaxTitleLines.
    second = new ActionSheet(QString("Do you really want to delete ") + QString(200, 'x') + " ?", &answers, "Cancel",
                             "Delete", {});
    second->showInView(&host);
  };
  ActionSheet* first = deleteSheet();
  clickButton(first, 2);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  ASSERT_FALSE(second.isNull());
  EXPECT_TRUE(second->isVisible());
  EXPECT_EQ(second->titleLines(), sheet::kMaxTitleLines);
  QTest::keyClick(second, Qt::Key_Escape);
  ASSERT_EQ(answers.got.size(), 2u);
  // This sheet has the destructive button at 0 and no others, so cancel is 1, where the first
  // sheet had it at 2.
  EXPECT_EQ(answers.got[1].index, 1);
}

// The sheets over an LCD ground, as the main screen shows them.
class SheetGallery : public testing::TestWithParam<DeviceFamily> {
 protected:
  void SetUp() override { fenz::ui::setDeviceFamily(GetParam()); }
  // The Sheet tests count on the tablet's 380-wide panel, so the family is put back after each
  // case.
  void TearDown() override { fenz::ui::setDeviceFamily(DeviceFamily::kTablet); }
};

class Ground : public QWidget {
 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.fillRect(rect(), DigiColor::backgroundColor());
    p.setPen(DigiColor::foregroundColor());
    for (int y = 20; y < height(); y += 40) p.drawText(20, y, "FenzSynth  Warm Pad  Bright Lead  Soft Strings");
  }
};

// Both sheets exist from the start, but each is shown, pictured and dismissed before the next, so
// no picture holds two. The ground itself is never shown: QWidget::render paints it and its
// children straight into the image.
TEST_P(SheetGallery, ExportAndDeleteSheets) {
  const bool phone = GetParam() == DeviceFamily::kPhone;
  Ground ground;
  ground.resize(phone ? 480 : 1024, phone ? 320 : 768);
  Answers answers;
  struct Shot {
    const char* name;
    ActionSheet* sheet;
  } shots[] = {
      {"sheet-export", new ActionSheet("Export Sound", &answers, "Cancel", "", {"Email", "Media Folder"})},
      {"sheet-delete",
       new ActionSheet("Do you really want to delete Caf\u00e9 Nights With A Long Name.fenz ?", &answers, "Cancel",
                       "Delete Caf\u00e9 Nights With A Long Name.fenz", {"Delete All Files"})},
  };
  QDir().mkpath(FENZ_SCREENSHOT_DIR);
  for (const Shot& shot : shots) {
    shot.sheet->showInView(&ground);
    for (int scale : {1, 2}) {
      // The image has `scale` pixels to a point and says so through its ratio, so painting stays
      // in points, while pixelColor below needs coordinates multiplied by the scale.
      QImage img(ground.size() * scale, QImage::Format_ARGB32_Premultiplied);
      img.setDevicePixelRatio(scale);
      ground.render(&img);
      const std::string path = std::string(FENZ_SCREENSHOT_DIR) + "/" + shot.name + "-" + (phone ? "phone" : "tablet") +
                               "@" + std::to_string(scale) + "x.png";
      ASSERT_TRUE(img.save(QString::fromStdString(path))) << path;
      // The panel is the LCD ground, its surround dimmed.
      const ModelRect p = shot.sheet->layout().panel;
      EXPECT_EQ(img.pixelColor(static_cast<int>((p.x + 3) * scale), static_cast<int>((p.y + 3) * scale)),
                DigiColor::backgroundColor())
          << path;
      // (2, 2) lies outside the panel and clear of the ground's text, so it is the dimming that
      // changes its colour.
      EXPECT_NE(img.pixelColor(2, 2), DigiColor::backgroundColor()) << path;
    }
    shot.sheet->dismissWithButtonIndex(-1);
  }
  // The sheets are deleted while the ground and the delegate are still alive.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

INSTANTIATE_TEST_SUITE_P(Families, SheetGallery, testing::Values(DeviceFamily::kTablet, DeviceFamily::kPhone),
                         [](const testing::TestParamInfo<DeviceFamily>& i) {
                           return i.param == DeviceFamily::kPhone ? "Phone" : "Tablet";
                         });

}  // namespace
