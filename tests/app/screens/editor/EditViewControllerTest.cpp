// The sound editors in the whole application (the real rack, the main screen, the other screens
// recording fakes): the pages each button shows by its index, the titles and repeated presses of
// both families, the tablet's pairing and the indices its preparation sets, save, compare and the
// way out, and the shell's calls that reach the editors.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QTest>
#include <cmath>
#include <vector>

#include "app/screens/browser/SaveViewController.h"
#include "app/screens/editor/EditViewController.h"
#include "app/screens/editor/EditViewController2.h"
#include "app/screens/editor/EditorScreens.h"
#include "app/screens/editor/ElementViewControllerAdditions.h"
#include "app/screens/editor/pages/EffectViewController1.h"
#include "app/screens/editor/pages/FilterViewController1.h"
#include "app/screens/editor/pages/OscViewController1.h"
#include "app/support/AppHarness.h"
#include "common/PatchCodec.h"
#include "ui/controls/FenzButton.h"
#include "ui/support/Families.h"
#include "ui/support/Touches.h"
#include "ui/views/AboutViewController.h"
#include "ui/views/MainView.h"

namespace {

using namespace fenz;
using editor::PageId;
using fenz::test::AppHarness;
using ui::DeviceFamily;

bool lit(QAbstractButton* b) {
  return b && b->property("lit").toBool();
}

bool backgroundIs(const MainView* view, const char* name) {
  return view && view->backImage().path(1).endsWith(QString("/") + name);
}

// The application with the real editors, every other screen a recording fake.
class Editors {
 public:
  explicit Editors(DeviceFamily family) : app(family) {
    app.registerAllScreens();
    registerEditorScreens();
    started = app.start();
    if (started && family == DeviceFamily::kPhone) main().showEditView(nullptr);
  }
  MainViewController& main() { return app.main(); }
  EditViewController& first() { return *dynamic_cast<EditViewController*>(main().screen(ScreenSlot::kEdit)); }
  EditViewController& second() { return *dynamic_cast<EditViewController*>(main().screen(ScreenSlot::kEdit2)); }
  static void press(EditViewController& editor, EditorPage page) {
    QTest::mouseClick(editor.button(page), Qt::LeftButton);
  }
  static bool shows(EditViewController& editor, PageId page) {
    return editor.page(page) && editor.lastSubviewController() == editor.page(page) &&
           editor.page(page)->view()->parentWidget() == editor.view();
  }

  AppHarness app;
  bool started = false;
};

class EditorTest : public testing::TestWithParam<DeviceFamily> {
 protected:
  EditorTest() : editors(GetParam()) {}
  bool tablet() const { return GetParam() == DeviceFamily::kTablet; }
  Editors editors;
};

TEST_P(EditorTest, TheLoadedEditorsTheirIndicesAndTheirFirstPage) {
  ASSERT_TRUE(editors.started);
  MainViewController& main = editors.main();
  EditViewController& e = editors.first();
  EXPECT_EQ(e.metaObject(), &EditViewController::staticMetaObject);
  struct Button {
    EditorPage page;
    int phoneIndex, tabletIndex, secondIndex;
    const char *phoneTitle, *tabletTitle;
  } buttons[] = {
      {EditorPage::kOsc, 1, 1, 2, "  Osc", "  Osc"},  {EditorPage::kFilter, 1, 1, 2, "  Filt", "  Filt"},
      {EditorPage::kAmp, 1, 2, 3, "  Amp1", "  Eff"}, {EditorPage::kMod, 1, 4, 5, "  Mod1", "  Mod"},
      {EditorPage::kLfo, 0, 1, 2, nullptr, "  Lfo"},  {EditorPage::kEnv, 0, 1, 2, nullptr, "  Env"},
  };
  for (const Button& b : buttons) {
    SCOPED_TRACE(static_cast<int>(b.page));
    EXPECT_EQ(e.pageIndex(b.page), tablet() ? b.tabletIndex : b.phoneIndex);
    const char* title = tablet() ? b.tabletTitle : b.phoneTitle;
    if (!title) {
      EXPECT_EQ(e.button(b.page), nullptr) << "the phone has no Lfo and Env";
      continue;
    }
    ASSERT_NE(e.button(b.page), nullptr);
    EXPECT_EQ(e.button(b.page)->text(), QString(title));
    EXPECT_EQ(lit(e.button(b.page)), b.page == EditorPage::kOsc);
    // The tablet's second editor: the indices preparation gave it in place of its own.
    if (tablet()) {
      EXPECT_EQ(editors.second().pageIndex(b.page), b.secondIndex);
    }
  }
  EXPECT_TRUE(Editors::shows(e, PageId::kOsc1));
  QWidget* page = e.oscViewController1()->view();
  if (tablet()) {
    EXPECT_EQ(editors.second().metaObject(), &EditViewController2::staticMetaObject);
    EXPECT_EQ(e.view()->geometry(), QRect(0, 50, 528, 200));
    EXPECT_EQ(editors.second().view()->geometry(), QRect(528, 50, 496, 200));
    EXPECT_EQ(page->pos(), QPoint(EditViewController::kTabletButtonColumn, 0));
    EXPECT_TRUE(backgroundIs(static_cast<MainView*>(e.view()), "back_osc1-iPad.png"));
    EXPECT_TRUE(backgroundIs(main.mainView(), "back_main-iPad.png")) << "the tablet keeps its own";
    EXPECT_TRUE(main.menuButton(MenuRole::kSave)->isEnabled());
  } else {
    EXPECT_EQ(main.lastViewController(), &e);
    EXPECT_EQ(e.view()->geometry(), QRect(0, 0, 480, 240));
    EXPECT_EQ(page->pos(), QPoint(0, 40));
    EXPECT_EQ(page->size(), QSize(480, 200));
    EXPECT_TRUE(backgroundIs(main.mainView(), "back_osc1.png"));
    EXPECT_EQ(main.keysView()->geometry().top(), 240) << "the keyboard band under the editor";
  }
}

TEST(Editor, OnlyTheBuiltEditorsEnableTheirMenuButtons) {
  for (DeviceFamily family : {DeviceFamily::kPhone, DeviceFamily::kTablet}) {
    SCOPED_TRACE(family == DeviceFamily::kPhone ? "Phone" : "Tablet");
    AppHarness app(family);
    registerEditorScreens();
    ASSERT_TRUE(app.start());
    MainViewController& main = app.main();
    if (family == DeviceFamily::kPhone) {
      EXPECT_TRUE(main.menuButton(MenuRole::kEdit)->isEnabled());
      EXPECT_FALSE(main.menuButton(MenuRole::kTape)->isEnabled());
      // The menu's Edit button shows the real editor with its first page.
      QTest::mouseClick(main.menuButton(MenuRole::kEdit), Qt::LeftButton);
      auto* editor = dynamic_cast<EditViewController*>(main.lastViewController());
      ASSERT_NE(editor, nullptr);
      EXPECT_TRUE(Editors::shows(*editor, PageId::kOsc1));
    } else {
      EXPECT_TRUE(main.menuButton(MenuRole::kSave)->isEnabled());
      QTest::mouseClick(main.menuButton(MenuRole::kSave), Qt::LeftButton);
      auto& second = *dynamic_cast<EditViewController*>(main.screen(ScreenSlot::kEdit2));
      ASSERT_NE(second.saveViewController(), nullptr);
      EXPECT_EQ(second.lastSubviewController(), second.saveViewController());
    }
  }
}

TEST(Editor, ThePhonesRepeatedPressesAndTitles) {
  Editors editors(DeviceFamily::kPhone);
  ASSERT_TRUE(editors.started);
  EditViewController& e = editors.first();
  MainView* back = editors.main().mainView();
  struct Step {
    EditorPage press;
    PageId shows;
    const char* title;       // of the pressed button
    const char* background;  // on the main view
  } steps[] = {
      {EditorPage::kAmp, PageId::kAmp, "  Amp1", "back_amp.png"},
      {EditorPage::kAmp, PageId::kEffect1, "  Eff1", "back_effect1.png"},
      {EditorPage::kAmp, PageId::kEffect2, "  Eff2", "back_effect2~phone.png"},
      {EditorPage::kAmp, PageId::kAmp, "  Amp1", "back_amp.png"},
      {EditorPage::kAmp, PageId::kEffect1, "  Eff1", "back_effect1.png"},
      // Another family in between: the next press returns to the page last used.
      {EditorPage::kMod, PageId::kMod1, "  Mod1", "back_mod1.png"},
      {EditorPage::kOsc, PageId::kOsc1, "  Osc", "back_osc1.png"},
      {EditorPage::kMod, PageId::kMod1, "  Mod1", "back_mod1.png"},
      {EditorPage::kMod, PageId::kMod2, "  Mod2", "back_mod2.png"},
      {EditorPage::kMod, PageId::kMod3, "  Mod3", "back_mod3.png"},
      {EditorPage::kMod, PageId::kMod1, "  Mod1", "back_mod1.png"},
      {EditorPage::kAmp, PageId::kEffect1, "  Eff1", "back_effect1.png"},
      {EditorPage::kFilter, PageId::kFilter1, "  Filt", "back_filter1.png"},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.title);
    Editors::press(e, s.press);
    EXPECT_TRUE(Editors::shows(e, s.shows));
    EXPECT_EQ(e.button(s.press)->text(), QString(s.title));
    for (EditorPage p : {EditorPage::kOsc, EditorPage::kFilter, EditorPage::kAmp, EditorPage::kMod})
      EXPECT_EQ(lit(e.button(p)), p == s.press);
    EXPECT_FALSE(lit(e.saveButton()));
    EXPECT_TRUE(backgroundIs(back, s.background)) << back->backImage().path(1).toStdString();
    EXPECT_EQ(e.lastBackImageName(), QString(s.background).remove("~phone"));
    EXPECT_EQ(e.lastSubviewController()->view()->pos(), QPoint(0, 40));
  }
}

TEST(Editor, TheTabletsPairingAndItsFixedTitles) {
  Editors editors(DeviceFamily::kTablet);
  ASSERT_TRUE(editors.started);
  MainViewController& main = editors.main();
  EditViewController& first = editors.first();
  EditViewController& second = editors.second();
  struct Step {
    EditorPage press;
    std::optional<PageId> first, second;  // none: the page shown before stays
    const char* title;
  } steps[] = {
      {EditorPage::kAmp, PageId::kEffect1, PageId::kEffect2, "  Eff"},
      {EditorPage::kAmp, PageId::kEffect1, PageId::kEffect2, "  Eff"},  // never steps on the tablet
      {EditorPage::kLfo, PageId::kMod1, PageId::kMod2, "  Lfo"},
      {EditorPage::kEnv, PageId::kEnv, PageId::kMod3, "  Env"},
      {EditorPage::kMod, std::nullopt, std::nullopt, "  Mod"},  // index 4: no page
      {EditorPage::kOsc, PageId::kOsc1, std::nullopt, "  Osc"},
      {EditorPage::kFilter, PageId::kFilter1, std::nullopt, "  Filt"},
      {EditorPage::kAmp, PageId::kEffect1, PageId::kEffect2, "  Eff"},
  };
  std::optional<PageId> firstShows = PageId::kOsc1, secondShows;
  for (const Step& s : steps) {
    SCOPED_TRACE(s.title);
    // A screen in the right-hand panel: a paired press gives the panel back to the second editor.
    main.showSoundView(nullptr);
    ASSERT_NE(main.lastViewController(), nullptr);
    const bool paired = s.second.has_value();
    BaseViewController* secondBefore = second.lastSubviewController();
    Editors::press(first, s.press);
    if (s.first) firstShows = s.first;
    EXPECT_TRUE(Editors::shows(first, *firstShows));
    EXPECT_EQ(first.button(s.press)->text(), QString(s.title));
    EXPECT_TRUE(lit(first.button(s.press)));
    if (paired) {
      EXPECT_EQ(main.lastViewController(), nullptr);
      EXPECT_EQ(second.view()->parentWidget(), main.view());
      EXPECT_TRUE(Editors::shows(second, *s.second));
      EXPECT_TRUE(lit(second.button(s.press)));
      // Both editors in front of the main screen, the first, which went on after the second, on top.
      const QObjectList& stack = main.view()->children();
      ASSERT_GE(stack.size(), 2);
      EXPECT_EQ(stack[stack.size() - 1], first.view());
      EXPECT_EQ(stack[stack.size() - 2], second.view());
      EXPECT_TRUE(
          backgroundIs(static_cast<MainView*>(second.view()), editor::backgroundOf(*s.second, DeviceFamily::kTablet)));
    } else {
      EXPECT_EQ(main.lastViewController(), main.screen(ScreenSlot::kSounds)) << "no pairing";
      EXPECT_EQ(second.lastSubviewController(), secondBefore);
    }
  }
  EXPECT_EQ(first.ampViewIdx(), 2);
  EXPECT_EQ(first.ampViewController(), nullptr) << "the tablet's amplifier index never names the page";

  // The second editor's own buttons show its own pages and pair nothing; an index that names no
  // page lights and titles its button and leaves the page shown.
  main.showSoundView(nullptr);
  BaseViewController* firstPage = first.lastSubviewController();
  Editors::press(second, EditorPage::kLfo);
  EXPECT_TRUE(Editors::shows(second, PageId::kMod2));
  EXPECT_EQ(first.lastSubviewController(), firstPage);
  EXPECT_EQ(main.lastViewController(), main.screen(ScreenSlot::kSounds));
  Editors::press(second, EditorPage::kOsc);
  EXPECT_TRUE(lit(second.button(EditorPage::kOsc)));
  EXPECT_FALSE(lit(second.button(EditorPage::kLfo)));
  EXPECT_EQ(second.button(EditorPage::kOsc)->text(), QString("  Osc"));
  EXPECT_TRUE(Editors::shows(second, PageId::kMod2));
}

TEST_P(EditorTest, AnIndexThatNamesNoPageNeverSteps) {
  ASSERT_TRUE(editors.started);
  EditViewController& e = editors.first();
  // A modulation page shown (by Mod on the phone, by Lfo on the tablet), and the index set to a
  // value that names none: repeated presses keep it.
  if (tablet()) {
    Editors::press(e, EditorPage::kLfo);
  } else {
    Editors::press(e, EditorPage::kMod);
  }
  ASSERT_TRUE(Editors::shows(e, PageId::kMod1));
  for (int index : {4, 5, 0}) {
    SCOPED_TRACE(index);
    e.setModViewIdx(index);
    for (int k = 0; k < 3; ++k) {
      Editors::press(e, EditorPage::kMod);
      EXPECT_EQ(e.modViewIdx(), index);
      EXPECT_TRUE(Editors::shows(e, PageId::kMod1)) << "the page shown stays";
      EXPECT_TRUE(lit(e.button(EditorPage::kMod)));
    }
    const QString title = tablet() ? "  Mod" : index >= 5 ? "  Matrix" : QString("  Mod%1").arg(index);
    EXPECT_EQ(e.button(EditorPage::kMod)->text(), title);
  }
  if (tablet()) return;
  // The phone's amplifier family too.
  Editors::press(e, EditorPage::kAmp);
  ASSERT_TRUE(Editors::shows(e, PageId::kAmp));
  e.setAmpViewIdx(4);
  Editors::press(e, EditorPage::kAmp);
  EXPECT_EQ(e.ampViewIdx(), 4);
  EXPECT_TRUE(Editors::shows(e, PageId::kAmp));
}

TEST(Editor, ThePhonesSaveCompareAndExit) {
  Editors editors(DeviceFamily::kPhone);
  ASSERT_TRUE(editors.started);
  MainViewController& main = editors.main();
  EditViewController& e = editors.first();
  Editors::press(e, EditorPage::kFilter);

  // Save: the save page at the page row, Save lit and the page buttons not.
  main.setCurrentPrgIdx(40);
  QTest::mouseClick(e.saveButton(), Qt::LeftButton);
  SaveViewController* save = e.saveViewController();
  ASSERT_NE(save, nullptr);
  EXPECT_EQ(e.lastSubviewController(), save);
  EXPECT_EQ(save->view()->parentWidget(), e.view());
  EXPECT_EQ(save->view()->pos(), QPoint(0, 40));
  EXPECT_TRUE(lit(e.saveButton()));
  for (EditorPage p : {EditorPage::kOsc, EditorPage::kFilter, EditorPage::kAmp, EditorPage::kMod})
    EXPECT_FALSE(lit(e.button(p)));
  EXPECT_TRUE(backgroundIs(main.mainView(), "back_digi.png"));
  EXPECT_EQ(save->soundIdx(), 40) << "the current program is marked";
  EXPECT_TRUE(save->defaultName().isEmpty());

  // A proposed name, then a plain Save again: the proposal is gone, the list reloaded.
  e.saveName("Warm Pad");
  EXPECT_EQ(save->defaultName(), QString("Warm Pad"));
  EXPECT_EQ(e.saveViewController(), save) << "made once";
  main.setCurrentPrgIdx(70);
  QTest::mouseClick(e.saveButton(), Qt::LeftButton);
  EXPECT_TRUE(save->defaultName().isEmpty());
  EXPECT_EQ(save->soundIdx(), 70);
  // A page button leaves the save page.
  Editors::press(e, EditorPage::kFilter);
  EXPECT_TRUE(Editors::shows(e, PageId::kFilter1));
  EXPECT_FALSE(lit(e.saveButton()));
  EXPECT_EQ(save->view()->parentWidget(), nullptr);

  // Compare: the stored program sounds while the button is lit; the edit comes back after.
  AudioRack& rack = editors.app.rack();
  rack.setParamIdx(15, 0, 0.123f, 0);
  QTest::mouseClick(e.compareButton(), Qt::LeftButton);
  EXPECT_TRUE(main.inCompare());
  EXPECT_TRUE(lit(e.compareButton()));
  EXPECT_NE(rack.getParamIdx(15, 0, 0), 0.123f);
  QTest::mouseClick(e.compareButton(), Qt::LeftButton);
  EXPECT_FALSE(main.inCompare());
  EXPECT_FALSE(lit(e.compareButton()));
  EXPECT_FLOAT_EQ(rack.getParamIdx(15, 0, 0), 0.123f);
  EXPECT_NEAR(e.filterViewController1()->control(0)->value(), 0.123f, 1e-4) << "the page follows";

  // Exit: the perform screen with the menu back.
  QTest::mouseClick(e.quitButton(), Qt::LeftButton);
  EXPECT_EQ(main.lastViewController(), main.screen(ScreenSlot::kPerform));
  EXPECT_EQ(e.view()->parentWidget(), nullptr);
  for (int k = 0; k < kMenuPositions; ++k) EXPECT_EQ(main.menuPositionButton(k)->parentWidget(), main.view());

  // Back in the editor: its last page and background again.
  main.showEditView(nullptr);
  EXPECT_TRUE(Editors::shows(e, PageId::kFilter1));
  EXPECT_TRUE(backgroundIs(main.mainView(), "back_filter1.png"));
}

TEST(Editor, TheTabletsSavePageStandsInTheSecondEditor) {
  Editors editors(DeviceFamily::kTablet);
  ASSERT_TRUE(editors.started);
  MainViewController& main = editors.main();
  EditViewController& first = editors.first();
  EditViewController& second = editors.second();
  Editors::press(first, EditorPage::kEnv);
  main.setCurrentPrgIdx(3);  // a factory program: the save page marks the first user slot
  QTest::mouseClick(main.menuButton(MenuRole::kSave), Qt::LeftButton);
  SaveViewController* save = second.saveViewController();
  ASSERT_NE(save, nullptr);
  EXPECT_EQ(second.lastSubviewController(), save);
  EXPECT_EQ(save->view()->geometry(), QRect(0, 0, 496, 200)) << "the whole panel";
  EXPECT_TRUE(backgroundIs(static_cast<MainView*>(second.view()), "back_digi-iPad.png"));
  EXPECT_EQ(save->soundIdx(), 32);
  for (EditorPage p : {EditorPage::kOsc, EditorPage::kAmp, EditorPage::kEnv})
    EXPECT_TRUE(second.button(p)->isHidden()) << "the buttons do not show through the save page";
  EXPECT_TRUE(lit(first.button(EditorPage::kEnv))) << "the tablet leaves the buttons as they are";
  EXPECT_TRUE(Editors::shows(first, PageId::kEnv));
  // A paired press brings the second editor's page and its buttons back.
  Editors::press(first, EditorPage::kAmp);
  EXPECT_TRUE(Editors::shows(second, PageId::kEffect2));
  EXPECT_FALSE(second.button(EditorPage::kOsc)->isHidden());
  EXPECT_EQ(save->view()->parentWidget(), nullptr);
}

TEST_P(EditorTest, EveryParameterPageLaysTheAboutPageOverTheMainScreen) {
  ASSERT_TRUE(editors.started);
  EditViewController& e = editors.first();
  Editors::press(e, EditorPage::kFilter);
  auto* page = qobject_cast<ElementViewController*>(e.lastSubviewController());
  ASSERT_NE(page, nullptr);
  QWidget* about = editors.main().aboutViewController()->view();
  showAbout(*page, nullptr);
  EXPECT_EQ(about->parentWidget(), editors.main().view());
  EXPECT_EQ(editors.main().view()->children().last(), about);
  hideAbout(*page, nullptr);
  EXPECT_EQ(about->parentWidget(), nullptr);
}

// The program text of the current sound.
std::string codedSound(AudioRack& rack) {
  return *compressStrToBase64(rack.getCodingInstrument(0).c_str());
}

TEST_P(EditorTest, TheShellsCallsReachTheEditors) {
  ASSERT_TRUE(editors.started);
  MainViewController& main = editors.main();
  FenzSynthAppDelegate& delegate = *editors.app.delegate;
  EditViewController& first = editors.first();
  if (tablet()) {
    // The Akai controls 80 and 83: the effect pages (paired) and the filter page.
    main.showSoundView(nullptr);
    EXPECT_TRUE(delegate.wantsAccessoryController(80, 1, true, 0));
    EXPECT_TRUE(Editors::shows(first, PageId::kEffect1));
    EXPECT_TRUE(Editors::shows(editors.second(), PageId::kEffect2));
    EXPECT_TRUE(delegate.wantsAccessoryController(83, 1, true, 0));
    EXPECT_TRUE(Editors::shows(first, PageId::kFilter1));
  } else {
    // 83 shows the editor (on its last page), 80 the perform screen.
    Editors::press(first, EditorPage::kMod);
    main.showSoundView(nullptr);
    EXPECT_TRUE(delegate.wantsAccessoryController(83, 1, true, 0));
    EXPECT_EQ(main.lastViewController(), &first);
    EXPECT_TRUE(Editors::shows(first, PageId::kMod1));
    EXPECT_TRUE(delegate.wantsAccessoryController(80, 1, true, 0));
    EXPECT_EQ(main.lastViewController(), main.screen(ScreenSlot::kPerform));
  }
  // A patch link loads the sound and offers its name on the save page.
  const std::string text = QByteArray::fromStdString(codedSound(editors.app.rack())).toPercentEncoding().toStdString();
  ASSERT_TRUE(delegate.openURL(QUrl(QString::fromStdString("fenzmidi://x?name=Glass___patch=" + text))));
  EditViewController& saver = tablet() ? editors.second() : first;
  ASSERT_NE(saver.saveViewController(), nullptr);
  EXPECT_EQ(saver.lastSubviewController(), saver.saveViewController());
  EXPECT_EQ(saver.saveViewController()->defaultName(), QString("Glass"));
  if (!tablet()) {
    EXPECT_EQ(main.lastViewController(), &first);
  }
}

TEST_P(EditorTest, TheShownPageFollowsTheSound) {
  ASSERT_TRUE(editors.started);
  EditViewController& e = editors.first();
  Editors::press(e, EditorPage::kAmp);
  auto* page = qobject_cast<ElementViewController*>(e.lastSubviewController());
  ASSERT_NE(page, nullptr);
  // Effect page 1 on the tablet (delay mix in slot 9), the amplifier page on the phone (volume in
  // slot 0).
  const int slot = tablet() ? 9 : 0, param = tablet() ? 7 : 71, group = tablet() ? 1 : 0;
  editors.app.rack().setParamIdx(param, group, 0.37f, 0);
  editors.main().updateController();
  EXPECT_NEAR(page->control(slot)->value(), 0.37f, 1e-4);
}

INSTANTIATE_TEST_SUITE_P(BothFamilies, EditorTest, testing::Values(DeviceFamily::kPhone, DeviceFamily::kTablet),
                         fenz::test::familyName);

}  // namespace
