// The Perf, Wheels and XY pages against a recording rack: every item of the choice table chosen
// through the picker and read back (stored, named on its button, preselected next time, mapped),
// cancel changing nothing, the picker standing over the whole screen while it is open, and
// targets that name no parameter shown as "-".
#include <gtest/gtest.h>

#include <QTest>
#include <functional>
#include <limits>
#include <optional>
#include <string>

#include "app/screens/settings/SettingsTestKit.h"
#include "app/screens/settings/SettingsViewController.h"
#include "app/screens/settings/pages/PerfSettingsViewController.h"
#include "app/screens/settings/pages/WheelsSettingsViewController.h"
#include "app/screens/settings/pages/XYSettingsViewController.h"
#include "ui/controls/FenzControl.h"
#include "ui/kvz/KVZViewTree.h"
#include "ui/page/InstrumentDelegate.h"

namespace {

using fenz::test::SettingsPageTest;

void click(QAbstractButton* b) {
  ASSERT_NE(b, nullptr);
  QTest::mouseClick(b, Qt::LeftButton, {}, b->rect().center() - QPoint(5, 5));
}

std::string title(const DigiButton* b) {
  return b && b->digiTitle() ? b->digiTitle() : "(none)";
}

// The main screen as the pages see it: the current instrument, and its refreshes counted.
class RecordingMain : public BaseViewController, public InstrumentDelegate {
 public:
  int updates = 0;
  void updateController() override { ++updates; }
  int getInstrument() override { return 0; }
};

// Chooses item in the open picker as a user does: its page, its button, then OK (or Cancel).
void pick(ItemSelectViewController& picker, int item, bool confirm = true) {
  click(picker.pageButton(item / 12));
  click(picker.itemButton(item % 12 / 4, item % 4));
  click(confirm ? picker.okButton() : picker.cancelButton());
}

std::string nameOf(int item) {
  return "Name " + std::to_string(FZperfParamIdx[item]) + "/" + std::to_string(FZperfGroupIdx[item]);
}

class PickerPagesTest : public SettingsPageTest {
 protected:
  void SetUp() override {
    SettingsPageTest::SetUp();
    settings.setRack(&rack);
    settings.setMainViewController(&main);
    settings.view();
  }
  template <class Page>
  Page* show(int menu) {
    click(settings.menuButton(menu));
    return dynamic_cast<Page*>(settings.lastViewController());
  }
  std::optional<AudioParamRef> referenced(int param) { return rack.decodeParamRef(rack.value(param, 0), 0); }

  RecordingMain main;
  SettingsViewController settings;
};

// One target the pickers set: how its picker opens, its heading, its button, where the choice is
// kept and the MIDI controller that follows it.
struct Target {
  std::string heading;
  std::function<void()> open;
  std::function<DigiButton*()> button;
  std::function<std::optional<AudioParamRef>()> stored;
  int controller;
};

TEST_P(PickerPagesTest, EveryItemOfTheTableRoundTripsThroughEachPicker) {
  auto* perf = show<PerfSettingsViewController>(2);
  auto* wheels = show<WheelsSettingsViewController>(3);
  auto* xy = show<XYSettingsViewController>(4);
  ASSERT_TRUE(perf && wheels && xy);
  std::vector<Target> targets;
  for (int n = 1; n <= 4; ++n)
    targets.push_back({"Set Param " + std::to_string(n) + ":",
                       [&, n] {
                         show<PerfSettingsViewController>(2);
                         click(perf->perfButton(n));
                       },
                       [&, n] { return perf->perfButton(n); },
                       [&, n]() -> std::optional<AudioParamRef> {
                         const std::string k = std::to_string(n);
                         return AudioParamRef{install.settings.integerForKey("Performance Group " + k, -1, 9),
                                              install.settings.integerForKey("Performance Parameter " + k, -1, 999)};
                       },
                       13 + n});
  auto onXY = [&](DigiButton* b) {
    show<XYSettingsViewController>(4);
    click(b);
  };
  targets.push_back({"Set Wheel Param",
                     [&] {
                       show<WheelsSettingsViewController>(3);
                       click(wheels->wheelButton());
                     },
                     [&] { return wheels->wheelButton(); }, [&] { return referenced(fzsynth::kWheelParam); }, 1});
  targets.push_back({"Set X Param:", [&] { onXY(xy->xButton()); }, [&] { return xy->xButton(); },
                     [&] { return referenced(fzsynth::kXParam); }, 12});
  targets.push_back({"Set Y Param:", [&] { onXY(xy->yButton()); }, [&] { return xy->yButton(); },
                     [&] { return referenced(fzsynth::kYParam); }, 13});

  for (const Target& target : targets) {
    SCOPED_TRACE(target.heading);
    int previous = -1;
    for (int item = 0; item < kPerfParamCount; ++item) {
      SCOPED_TRACE(item);
      target.open();
      auto* page = dynamic_cast<SettingsPickerPage*>(settings.lastViewController());
      ASSERT_NE(page, nullptr);
      ItemSelectViewController* picker = page->itemSelectViewController();
      ASSERT_TRUE(page->isPicking());
      EXPECT_EQ(title(picker->itemLabel()), target.heading);
      if (previous >= 0) {
        EXPECT_EQ(picker->itemIdx(), previous) << "the stored target is preselected";
      }
      // The item on its page by its parameter's name, chosen and confirmed.
      click(picker->pageButton(item / 12));
      DigiButton* button = picker->itemButton(item % 12 / 4, item % 4);
      EXPECT_EQ(title(button), nameOf(item));
      click(button);
      const int updates = main.updates;
      click(picker->okButton());
      EXPECT_FALSE(page->isPicking());
      const std::optional<AudioParamRef> stored = target.stored();
      ASSERT_TRUE(stored.has_value());
      EXPECT_EQ(*stored, (AudioParamRef{FZperfGroupIdx[item], FZperfParamIdx[item]}));
      EXPECT_EQ(title(target.button()), nameOf(item));
      EXPECT_EQ(MidiHandler::mappedParamIdx(target.controller), FZperfParamIdx[item]);
      EXPECT_EQ(MidiHandler::mappedGroupIdx(target.controller), FZperfGroupIdx[item]);
      EXPECT_EQ(main.updates, updates + 1) << "a confirmed choice refreshes the main screen";
      previous = item;
    }
  }
}

TEST_P(PickerPagesTest, ChoosingDelayMixForTheWheelStores0507AndMapsController1) {
  auto* wheels = show<WheelsSettingsViewController>(3);
  ASSERT_NE(wheels, nullptr);
  click(wheels->wheelButton());
  EXPECT_EQ(wheels->itemSelectViewController()->itemIdx(), 16) << "the default sound's VcfCutOff";
  rack.clearCalls();
  pick(*wheels->itemSelectViewController(), 2);
  EXPECT_EQ(rack.value(fzsynth::kWheelParam, 0), 0.507f);
  EXPECT_EQ(rack.calls, (std::vector<std::string>{"set 67/0/0 = 0.51"}));
  EXPECT_EQ(MidiHandler::mappedParamIdx(1), 7);
  EXPECT_EQ(MidiHandler::mappedGroupIdx(1), 1);
  EXPECT_EQ(title(wheels->wheelButton()), "Name 7/1");
}

TEST_P(PickerPagesTest, CancelPutsThePageBackAndStoresNothing) {
  auto* perf = show<PerfSettingsViewController>(2);
  ASSERT_NE(perf, nullptr);
  MidiHandler::enableMapping(14, 15, 0);
  click(perf->perfButton(3));
  EXPECT_EQ(perf->perfIdx(), 3);
  for (int n = 1; n <= 4; ++n) {
    EXPECT_TRUE(perf->perfButton(n)->isHidden()) << n;
    EXPECT_TRUE(perf->perfLabel(n)->isHidden()) << n;
  }
  rack.clearCalls();
  pick(*perf->itemSelectViewController(), 30, false);
  for (int n = 1; n <= 4; ++n) {
    EXPECT_FALSE(perf->perfButton(n)->isHidden()) << n;
    EXPECT_FALSE(perf->perfLabel(n)->isHidden()) << n;
  }
  EXPECT_FALSE(install.settings.hasStoredValue("Performance Parameter 3"));
  EXPECT_FALSE(install.settings.hasStoredValue("Performance Group 3"));
  EXPECT_EQ(title(perf->perfButton(3)), "Name 58/0");
  EXPECT_TRUE(rack.calls.empty());
  EXPECT_EQ(fenz::test::mappedControllers(), std::vector<std::string>{"14 -> 15/0"});
  EXPECT_EQ(main.updates, 0);

  // The same for the wheel and the pad: nothing written, and their controls back.
  auto* wheels = show<WheelsSettingsViewController>(3);
  click(wheels->wheelButton());
  EXPECT_TRUE(wheels->control(0)->isHidden());
  pick(*wheels->itemSelectViewController(), 5, false);
  EXPECT_FALSE(wheels->control(0)->isHidden());
  EXPECT_FALSE(wheels->wheelButton()->isHidden());
  auto* xy = show<XYSettingsViewController>(4);
  click(xy->yButton());
  EXPECT_TRUE(xy->xLabel()->isHidden());
  pick(*xy->itemSelectViewController(), 5, false);
  EXPECT_FALSE(xy->xLabel()->isHidden());
  EXPECT_TRUE(rack.calls.empty());
  EXPECT_EQ(rack.value(fzsynth::kYParam, 0), 0.007f);
  EXPECT_EQ(main.updates, 0);
}

// The picker's grid needs the screen's whole height: while it is open the page covers the screen,
// the menu too, and afterwards stands under the menu again.
TEST_P(PickerPagesTest, ThePickerStandsOverTheWholeScreenWhileOpen) {
  auto* xy = show<XYSettingsViewController>(4);
  ASSERT_NE(xy, nullptr);
  QWidget* page = xy->view();
  const QRect under = page->geometry();
  EXPECT_EQ(under.topLeft(), QPoint(0, SettingsViewController::kPageY));
  click(xy->xButton());
  QWidget* picker = xy->itemSelectViewController()->view();
  EXPECT_EQ(page->geometry(), settings.view()->rect());
  EXPECT_EQ(picker->parentWidget(), page);
  // Over the background's LCD plate (from x 6), within the screen.
  EXPECT_EQ(picker->pos(), QPoint(phone() ? 0 : 6, 0));
  EXPECT_LE(picker->geometry().right(), page->width() - 1);
  QWidget* atMenu = settings.view()->childAt(settings.menuButton(1)->geometry().center());
  EXPECT_TRUE(atMenu == picker || picker->isAncestorOf(atMenu)) << "the menu is covered";
  EXPECT_LE(picker->geometry().bottom(), page->height() - 1) << "OK and Cancel on the screen";
  pick(*xy->itemSelectViewController(), 9);
  EXPECT_EQ(page->geometry(), under);
  EXPECT_FALSE(KVZIsInView(picker));
}

// A reference or a stored pair that names no parameter is shown as "-", never as the first
// item's name, and preselects the first item.
TEST_P(PickerPagesTest, TargetsThatNameNoParameterShowADash) {
  rack.value(fzsynth::kWheelParam, 0) = 0.9f;  // group 1 parameter 400
  rack.value(fzsynth::kXParam, 0) = 0.499f;    // group 0 parameter 499
  rack.value(fzsynth::kYParam, 0) = std::numeric_limits<float>::quiet_NaN();
  install.settings.setInteger("Performance Parameter 2", 100);
  install.settings.setInteger("Performance Group 2", 1);
  install.settings.setInteger("Performance Parameter 3", 16);  // just past group 1's end
  install.settings.setInteger("Performance Group 3", 1);
  auto* perf = show<PerfSettingsViewController>(2);
  auto* wheels = show<WheelsSettingsViewController>(3);
  auto* xy = show<XYSettingsViewController>(4);
  ASSERT_TRUE(perf && wheels && xy);
  EXPECT_EQ(title(perf->perfButton(1)), "Name 15/0");
  EXPECT_EQ(title(perf->perfButton(2)), "-");
  EXPECT_EQ(title(perf->perfButton(3)), "-");
  EXPECT_EQ(title(wheels->wheelButton()), "-");
  EXPECT_EQ(title(xy->xButton()), "-");
  EXPECT_EQ(title(xy->yButton()), "-");
  click(xy->yButton());
  EXPECT_EQ(xy->itemSelectViewController()->itemIdx(), 0);
  EXPECT_EQ(xy->itemSelectViewController()->pageIdx(), 0);
  // A choice makes it name its parameter.
  pick(*xy->itemSelectViewController(), 41);
  EXPECT_EQ(title(xy->yButton()), "Name 58/0");
}

TEST_P(PickerPagesTest, TheWheelsPageBindsThePitchBendRangeToItsStepper) {
  auto* wheels = show<WheelsSettingsViewController>(3);
  ASSERT_NE(wheels, nullptr);
  EXPECT_EQ(wheels->paramIdx(0), fzsynth::kPitchBendInterval);
  EXPECT_EQ(wheels->paramGroupIdx(0), 0);
  EXPECT_EQ(title(wheels->wheelLabel()), "Wheel Param:");
  rack.clearCalls();
  wheels->decValueFrom(wheels->control(0));
  EXPECT_EQ(rack.calls, (std::vector<std::string>{"dec 70/0/0 = 0.91"}));
  // The sound's value follows at the next refresh.
  rack.value(fzsynth::kPitchBendInterval, 0) = 0.0f;
  settings.updateController();
  EXPECT_EQ(wheels->control(0)->value(), 0.0f);
}

INSTANTIATE_TEST_SUITE_P(Families, PickerPagesTest,
                         testing::Values(fenz::ui::DeviceFamily::kTablet, fenz::ui::DeviceFamily::kPhone),
                         fenz::test::familyName);

}  // namespace
