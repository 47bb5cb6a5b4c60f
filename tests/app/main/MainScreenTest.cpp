/*
 * Calls the main screen's show methods on the phone and the tablet and checks the resulting
 * screen, background, lit button and keyboard size. Each test starts its own application; two of
 * them register no screens, to see what works without them. A view counts as shown when its parent
 * is the main view, and as taken off when it has no parent. The recorded calls are compared in
 * order, so a test empties the log before the step it wants to look at.
 */
#include <gtest/gtest.h>

#include <QAbstractButton>

#include "app/support/AppHarness.h"
#include "ui/views/AboutViewController.h"
#include "ui/views/MainView.h"

namespace {

using namespace fenz;
using fenz::test::AppHarness;
using ui::DeviceFamily;

// A null button, or one on which the property was never set, reads as unlit.
bool lit(QAbstractButton* b) {
  return b && b->property("lit").toBool();
}

TEST(MainScreen, TheMenuOfEachFamily) {
  for (DeviceFamily family : {DeviceFamily::kPhone, DeviceFamily::kTablet}) {
    // Declared inside the loop, so the first application is torn down before the second starts.
    // They share process-wide state such as the device family.
    AppHarness app(family);
    app.registerAllScreens();
    ASSERT_TRUE(app.start());
    MainViewController& main = app.main();
    for (int k = 0; k < kMenuPositions; ++k) {
      QAbstractButton* b = main.menuPositionButton(k);
      ASSERT_NE(b, nullptr) << k;
      const auto entry = menuEntry(family, k);
      EXPECT_EQ(b->isVisible(), entry.has_value()) << k;
      // A position without an entry must be hidden and has no title or role to compare.
      if (!entry) continue;
      EXPECT_EQ(b->text(), QString(entry->title));
      EXPECT_EQ(main.menuButton(entry->role), b);
      EXPECT_TRUE(b->isEnabled());
    }
  }
}

TEST(MainScreen, ButtonsOfScreensNotBuiltAreDisabledAndTheirCallsDoNothing) {
  AppHarness app(DeviceFamily::kPhone);
  ASSERT_TRUE(app.start());
  MainViewController& main = app.main();
  EXPECT_FALSE(main.menuButton(MenuRole::kTape)->isEnabled());
  EXPECT_FALSE(main.menuButton(MenuRole::kEdit)->isEnabled());
  // The about button works although no screen was registered, so its page does not come from the
  // registry.
  EXPECT_TRUE(main.menuButton(MenuRole::kAbout)->isEnabled());
  main.showTapeView(nullptr);
  main.showMediaView(nullptr);
  main.selectName("take.wav");
  EXPECT_EQ(main.lastViewController(), nullptr);
  // Until the perform screen exists the phone shows the menu and the keyboard at height 156.
  KeyboardView* keys = main.keysView();
  EXPECT_EQ(keys->parentWidget(), main.view());
  EXPECT_EQ(keys->height(), 156);
  // The keyboard stands on the lower edge of a view 320 high: its top is at 320 - 156 = 164.
  EXPECT_EQ(keys->y(), 320 - 156);
}

TEST(MainScreen, ThePhonesSwitchTable) {
  AppHarness app(DeviceFamily::kPhone);
  app.registerAllScreens();
  ASSERT_TRUE(app.start());
  MainViewController& main = app.main();
  struct Case {
    void (MainViewController::*show)(QObject*);
    const char* screen;
    MenuRole lit;
    int keysHeight;
    const char* background;
    std::vector<std::string> after;
  } cases[] = {
      {&MainViewController::showPerformView,
       "perform",
       MenuRole::kPerform,
       156,
       "back_perf.png",
       {"perform.updateController", "perform.updateGuiFromParams"}},
      {&MainViewController::showKeysView,
       "keys",
       MenuRole::kKeys,
       156,
       "back_digi_perf.png",
       {"keys.showKeysSubview", "keys.updateController", "keys.updateGuiFromParams"}},
      {&MainViewController::showXYView,
       "xy",
       MenuRole::kXY,
       156,
       "back_xy.png",
       {"xy.updateController", "xy.updateGuiFromParams"}},
      {&MainViewController::showTapeView,
       "tape",
       MenuRole::kTape,
       156,
       "back_digi_perf.png",
       {"tape.showTapeSubview", "tape.updateController", "tape.updateGuiFromParams"}},
      {&MainViewController::showSoundView,
       "sounds",
       MenuRole::kSound,
       80,
       "back_digi.png",
       {"sounds.selectSound 0", "sounds.updateController"}},  // made now, it marks the program
      {&MainViewController::showSettingsView,
       "settings",
       MenuRole::kSettings,
       80,
       "back_digi.png",
       {"settings.updateController"}},
      {&MainViewController::showMediaView, "media", MenuRole::kTape, 0, "back_media.png", {"media.updateController"}},
      {&MainViewController::showITunesView,
       "patchFiles",
       MenuRole::kSound,
       0,
       "back_media.png",
       {"patchFiles.updateController"}},
  };
  KeyboardView* keys = main.keysView();
  // The cases run in one application and in this order, so each switch also has to clear away what
  // the one before it left behind.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.screen);
    // Leaves just the calls of the coming switch in the log.
    app.takeCalls();
    (main.*c.show)(nullptr);
    ASSERT_NE(main.lastViewController(), nullptr);
    QWidget* v = main.lastViewController()->view();
    EXPECT_EQ(v->objectName(), QString(c.screen));
    EXPECT_EQ(v->parentWidget(), main.view());
    // The heights fill the 320 of the phone: 40 above the screen, then 124 + 156 for the perform
    // family, 200 + 80 for sounds and settings, or 280 with no keyboard.
    EXPECT_EQ(v->y(), 40);
    EXPECT_EQ(app.takeCalls(), c.after);
    // One button at a time may be lit. The media and patch file screens have none of their own and
    // light Tape and Sound.
    for (MenuRole r : {MenuRole::kPerform, MenuRole::kKeys, MenuRole::kXY, MenuRole::kSound, MenuRole::kTape,
                       MenuRole::kSettings, MenuRole::kAbout, MenuRole::kEdit})
      EXPECT_EQ(lit(main.menuButton(r)), r == c.lit);
    EXPECT_TRUE(main.mainView()->backImage().path(1).endsWith(c.background))
        << main.mainView()->backImage().path(1).toStdString();
    if (c.keysHeight == 0) {
      EXPECT_EQ(keys->parentWidget(), nullptr) << "no keyboard under it";
    } else {
      EXPECT_EQ(keys->parentWidget(), main.view());
      // The position across and the width are taken from the keyboard itself, so this checks just
      // its height and its place at the bottom.
      EXPECT_EQ(keys->geometry(), QRect(keys->x(), 320 - c.keysHeight, keys->width(), c.keysHeight));
      // The keys take a fixed share of the view's height, so the model has to be recomputed when
      // the height goes from 156 to 80. Otherwise presses and highlights would miss the drawn
      // keys.
      const float band = static_cast<float>(c.keysHeight) * keys->model().relKeysHeight();
      EXPECT_FLOAT_EQ(keys->model().keyArea().h, band) << "the keys and highlights follow the new height";
    }
  }
  // After the media screen the perform screen puts the keyboard back.
  main.showMediaView(nullptr);
  main.showPerformView(nullptr);
  EXPECT_EQ(keys->parentWidget(), main.view());
  EXPECT_EQ(keys->height(), 156);
}

TEST(MainScreen, ThePhonesSoundEditorHidesTheMenu) {
  AppHarness app(DeviceFamily::kPhone);
  app.registerAllScreens();
  ASSERT_TRUE(app.start());
  MainViewController& main = app.main();
  app.takeCalls();
  main.showEditView(nullptr);
  EXPECT_EQ(main.lastViewController(), main.screen(ScreenSlot::kEdit));
  // The buttons are detached and not deleted, so they can still be asked for here and put back by
  // the next screen.
  for (int k = 0; k < kMenuPositions; ++k) EXPECT_EQ(main.menuPositionButton(k)->parentWidget(), nullptr);
  // The recording editor is 240 high, which with these 80 fills the 320 and leaves no room for the
  // menu.
  EXPECT_EQ(main.keysView()->height(), 80);
  EXPECT_EQ(app.takeCalls(), (test::CallLog{"edit.updateGuiFromParams", "edit.showLast"}));
  main.showSoundView(nullptr);
  for (int k = 0; k < kMenuPositions; ++k) EXPECT_EQ(main.menuPositionButton(k)->parentWidget(), main.view());
}

TEST(MainScreen, TheTabletsRightHandPanel) {
  AppHarness app(DeviceFamily::kTablet);
  app.registerAllScreens();
  ASSERT_TRUE(app.start());
  MainViewController& main = app.main();
  // At start-up the sounds screen stands in the panel, over the tablet's main background.
  EXPECT_TRUE(main.mainView()->backImage().path(1).endsWith("back_main-iPad.png"));
  EXPECT_EQ(main.lastViewController(), main.screen(ScreenSlot::kSounds));
  KeyboardView* keys = main.keysView();
  // Remembered before the first switch, to compare with after it.
  const QRect keyboard = keys->geometry();

  main.showTapeView(nullptr);
  QWidget* tape = main.lastViewController()->view();
  // The panel starts where the editor, 528 wide, ends, and reaches to 528 + 496 = 1024.
  EXPECT_EQ(tape->geometry(), QRect(528, 50, 496, 200));
  // The cast is unchecked, so the screen's view has to be a MainView.
  EXPECT_TRUE(static_cast<MainView*>(tape)->backImage().path(1).endsWith("back_digi-iPad.png"));
  EXPECT_EQ(keys->geometry(), keyboard) << "the tablet never moves the keyboard";
  EXPECT_TRUE(lit(main.menuButton(MenuRole::kTape)));
  EXPECT_FALSE(lit(main.menuButton(MenuRole::kSound)));
  EXPECT_EQ(main.screen(ScreenSlot::kEdit2)->view()->parentWidget(), nullptr) << "the second editor makes room";

  main.showMediaView(nullptr);
  EXPECT_TRUE(
      static_cast<MainView*>(main.lastViewController()->view())->backImage().path(1).endsWith("back_media-iPad.png"));
  EXPECT_EQ(tape->parentWidget(), nullptr);

  // The fixed screens stay where the layout puts them.
  EXPECT_EQ(main.screen(ScreenSlot::kPerform)->view()->geometry(), QRect(0, 250, 420, 268));
  EXPECT_EQ(main.screen(ScreenSlot::kEdit)->view()->geometry(), QRect(0, 50, 528, 200));

  // The save page gives the panel back to the second editor.
  app.takeCalls();
  main.showSaveView(nullptr);
  // The second editor does not count as the last shown screen, so after saving there is none.
  EXPECT_EQ(main.lastViewController(), nullptr);
  EXPECT_EQ(main.screen(ScreenSlot::kEdit2)->view()->parentWidget(), main.view());
  EXPECT_TRUE(lit(main.menuButton(MenuRole::kSave)));
  EXPECT_EQ(app.takeCalls(), (test::CallLog{"edit2.save"}));
}

TEST(MainScreen, AboutLightsItsButtonWhileShown) {
  AppHarness app(DeviceFamily::kPhone);
  ASSERT_TRUE(app.start());
  MainViewController& main = app.main();
  main.showAboutView(main.menuButton(MenuRole::kAbout));
  QWidget* about = main.aboutViewController()->view();
  EXPECT_EQ(about->parentWidget(), main.view());
  EXPECT_TRUE(lit(main.menuButton(MenuRole::kAbout)));
  // The page is closed through its own controller and not through the main screen, which must
  // still put the button's light out.
  main.aboutViewController()->hideAbout(nullptr);  // the page's own close button
  EXPECT_EQ(about->parentWidget(), nullptr);
  EXPECT_FALSE(lit(main.menuButton(MenuRole::kAbout)));
}

}  // namespace
