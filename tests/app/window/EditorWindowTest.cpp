// The sound editors in a real window on an X server (run under xvfb-run): the mouse clicks through
// every page button of both families and turns knobs through the window system, and the real
// rack's parameters follow.
#define QTEST_QPA_MOUSE_HANDLING
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QDir>
#include <QTest>
#include <cmath>

#include "app/screens/browser/SaveViewController.h"
#include "app/screens/editor/EditViewController.h"
#include "app/screens/editor/EditorScreens.h"
#include "app/support/AppHarness.h"
#include "ui/controls/FenzButton.h"
#include "ui/page/ElementViewController.h"

namespace {

using namespace fenz;
using editor::PageId;
using fenz::test::AppHarness;
using ui::DeviceFamily;

QString screenshotPath(const QString& name) {
  // Saving a picture does not create missing folders, so the folder is made first; mkpath also
  // succeeds when it already exists.
  QDir().mkpath(FENZ_SCREENSHOT_DIR);
  return QString(FENZ_SCREENSHOT_DIR) + "/" + name + ".png";
}

// Drags a knob a quarter turn clockwise from the top, one move every 60 ms (it takes one per 50).
void turnQuarter(FenzButton& knob) {
  const QPoint c(knob.width() / 2, knob.height() / 2);
  const double r = knob.width() * 0.45;
  // The angle runs clockwise from the top, and the cosine is negated because y grows downwards. On
  // a knob 100 pixels square, r is 45, at(0) is (50, 5) and at(M_PI / 2) is (95, 50).
  auto at = [&](double a) { return c + QPoint(static_cast<int>(r * std::sin(a)), static_cast<int>(-r * std::cos(a))); };
  QTest::mousePress(&knob, Qt::LeftButton, {}, at(0));
  // Eight moves of 11.25 degrees each; the last one already reaches the point of release, so
  // letting go adds no further turn.
  for (int k = 1; k <= 8; ++k) {
    QTest::qWait(60);
    QTest::mouseMove(&knob, at((M_PI / 2) * k / 8));
  }
  QTest::mouseRelease(&knob, Qt::LeftButton, {}, at(M_PI / 2));
}

// One step of a click-through: the button to click in an editor, and the page that editor must
// show afterwards.
struct Press {
  EditViewController* editor;
  EditorPage button;
  PageId shows;
};

// Clicks each button, checks the page it shows, and turns the first knob of that page.
void clickThrough(AppHarness& app, const std::vector<Press>& presses) {
  // A failed ASSERT returns from this function only: the remaining presses are skipped, but the
  // calling test goes on.
  for (const Press& p : presses) {
    SCOPED_TRACE(static_cast<int>(p.shows));
    QAbstractButton* b = p.editor->button(p.button);
    ASSERT_NE(b, nullptr);
    ASSERT_TRUE(b->isVisible());
    QTest::mouseClick(b, Qt::LeftButton);
    QTest::qWait(20);
    EXPECT_EQ(p.editor->lastSubviewController(), p.editor->page(p.shows));
    auto* page = qobject_cast<ElementViewController*>(p.editor->page(p.shows));
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(page->view()->isVisible());
    for (int c = 0; c < ElementViewController::kSlots; ++c) {
      auto* knob = qobject_cast<FenzButton*>(page->control(c));
      // Passes over slots that hold no FenzButton, knobs that move in steps, whose value would not
      // follow the angle smoothly, and slots without a parameter. A page with no suitable knob is
      // checked for being shown only.
      if (!knob || knob->discreteSteps() || page->paramIdx(c) < 0) continue;
      // From the middle of its sweep.
      const int param = page->paramIdx(c);
      const int group = page->paramGroupIdx(c);
      // The rack is set first and the page refreshed from it afterwards, so that the drag starts
      // from 0.5 and not from the knob's earlier position. Starting in the middle also leaves room
      // for the whole quarter turn.
      app.rack().setParamIdx(param, group, 0.5f, 0);
      page->updateGuiFromParams();
      turnQuarter(*knob);
      // The turn in radians divided by 5 is the expected change: 1.571 / 5 is about 0.314, so the
      // parameter should end near 0.814.
      EXPECT_NEAR(app.rack().getParamIdx(param, group, 0), 0.5f + M_PI / 2 / 5, 0.03) << "parameter " << param;
      break;
    }
  }
}

TEST(EditorWindow, ThePhonesPageButtonsAndKnobs) {
  AppHarness app(DeviceFamily::kPhone);
  registerEditorScreens();
  ASSERT_TRUE(app.start());
  QWidget* window = app.delegate->window();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
  MainViewController& main = app.main();
  QTest::mouseClick(main.menuButton(MenuRole::kEdit), Qt::LeftButton);
  // The cast gives null if the menu button brought up some other kind of screen.
  auto* e = dynamic_cast<EditViewController*>(main.lastViewController());
  ASSERT_NE(e, nullptr);
  // The order matters: pressing the same button again moves on to its next page, so three presses
  // of kAmp show kAmp, kEffect1 and kEffect2 in turn. Moving or dropping an entry changes what the
  // following ones should expect.
  clickThrough(app, {{e, EditorPage::kFilter, PageId::kFilter1},
                     {e, EditorPage::kAmp, PageId::kAmp},
                     {e, EditorPage::kAmp, PageId::kEffect1},
                     {e, EditorPage::kAmp, PageId::kEffect2},
                     {e, EditorPage::kMod, PageId::kMod1},
                     {e, EditorPage::kMod, PageId::kMod2},
                     {e, EditorPage::kMod, PageId::kMod3},
                     {e, EditorPage::kOsc, PageId::kOsc1}});
  QTest::mouseClick(e->saveButton(), Qt::LeftButton);
  EXPECT_EQ(e->lastSubviewController(), e->saveViewController());
  EXPECT_TRUE(window->grab().save(screenshotPath("editor-window-phone")));
}

TEST(EditorWindow, TheTabletsPageButtonsAndKnobs) {
  AppHarness app(DeviceFamily::kTablet);
  registerEditorScreens();
  ASSERT_TRUE(app.start());
  QWidget* window = app.delegate->window();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
  MainViewController& main = app.main();
  // Here two editors are fetched from their slots without a menu click; clickThrough then requires
  // the buttons of both to be visible.
  auto* first = dynamic_cast<EditViewController*>(main.screen(ScreenSlot::kEdit));
  auto* second = dynamic_cast<EditViewController*>(main.screen(ScreenSlot::kEdit2));
  ASSERT_TRUE(first && second);
  // The same button leads to a different page in each editor: kAmp shows kEffect1 in the first and
  // kEffect2 in the second, and kEnv shows kEnv and kMod3. No button is pressed twice in the same
  // editor, so stepping through pages as on the phone is not covered here.
  clickThrough(app, {{first, EditorPage::kFilter, PageId::kFilter1},
                     {first, EditorPage::kAmp, PageId::kEffect1},
                     {second, EditorPage::kAmp, PageId::kEffect2},
                     {first, EditorPage::kLfo, PageId::kMod1},
                     {second, EditorPage::kLfo, PageId::kMod2},
                     {first, EditorPage::kEnv, PageId::kEnv},
                     {second, EditorPage::kEnv, PageId::kMod3},
                     {first, EditorPage::kOsc, PageId::kOsc1}});
  // The menu's Save shows the save page in the second editor.
  QTest::mouseClick(main.menuButton(MenuRole::kSave), Qt::LeftButton);
  EXPECT_EQ(second->lastSubviewController(), second->saveViewController());
  EXPECT_TRUE(window->grab().save(screenshotPath("editor-window-tablet")));
}

}  // namespace
