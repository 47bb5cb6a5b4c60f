// The settings screen's menu and its Pitch and MIDI pages against a recording rack: the pages
// under the menu at y 49, the tuning's range with its label and stored value, the unison labels
// of the default sound as "+" and "-" step them, and the MIDI channel, controller numbers and
// through as the handlers and the mapping see them.
#include <gtest/gtest.h>

#include <QTest>
#include <string>
#include <vector>

#include "app/screens/settings/SettingsRules.h"
#include "app/screens/settings/SettingsTestKit.h"
#include "app/screens/settings/SettingsViewController.h"
#include "app/screens/settings/pages/MidiSettingsViewController.h"
#include "app/screens/settings/pages/PerfSettingsViewController.h"
#include "app/screens/settings/pages/PitchSettingsViewController.h"
#include "app/screens/settings/pages/WheelsSettingsViewController.h"
#include "app/screens/settings/pages/XYSettingsViewController.h"
#include "midi/MidiTestKit.h"
#include "ui/kvz/KVZForms.h"
#include "ui/kvz/KVZViewTree.h"

namespace {

using fenz::test::SettingsPageTest;
using Calls = std::vector<std::string>;

// ASSERT_NE returns from this helper only: a null button marks the test as failed, but the calling
// test runs on with its next statement.
void click(QAbstractButton* b) {
  ASSERT_NE(b, nullptr);
  QTest::mouseClick(b, Qt::LeftButton, {}, b->rect().center() - QPoint(5, 5));
}

// Clicks the page's button of that name.
void press(BaseViewController& page, const char* button) {
  click(KVZOutlet<DigiButton>(page.view(), button));
}

// A missing button or one without a title reads as "(none)", so a comparison fails with readable
// text and no std::string is built from a null pointer.
std::string title(const DigiButton* b) {
  return b && b->digiTitle() ? b->digiTitle() : "(none)";
}

// ---------------------------------------------------------------- the menu

class SettingsMenuTest : public SettingsPageTest {};

TEST_P(SettingsMenuTest, EachMenuButtonShowsItsPageUnderTheMenu) {
  SettingsViewController s;
  // The rack goes in before the first view() call, because the Pitch page that comes up first
  // applies its tuning to it. The check of rack.calls below expects exactly that one call.
  s.setRack(&rack);
  QWidget* v = s.view();
  EXPECT_EQ(v->size(), phone() ? QSize(480, 200) : QSize(496, 200));
  const char* titles[] = {"Pitch", "Perf", "Wheels", "XY", "MIDI"};
  for (int k = 1; k <= 5; ++k) EXPECT_EQ(title(s.menuButton(k)), titles[k - 1]);
  EXPECT_TRUE(s.menuButton(6)->isHidden());
  // The row spreads over the screen's width, left to right without overlap.
  EXPECT_LE(s.menuButton(1)->x(), 14);
  EXPECT_GE(s.menuButton(5)->geometry().right(), v->width() - 8);
  for (int k = 1; k < 5; ++k) EXPECT_LE(s.menuButton(k)->geometry().right(), s.menuButton(k + 1)->x());

  // The Pitch page first.
  ASSERT_NE(s.pitchViewController(), nullptr);
  EXPECT_EQ(s.lastViewController(), s.pitchViewController());
  EXPECT_TRUE(s.menuButton(1)->inverse());
  EXPECT_EQ(rack.calls, Calls{"tuning 440"}) << "the pages call the screen's rack";

  // Holds the page seen after each click in button order, so made[k - 1] belongs to button k. The
  // accessors and the second click on button 2 are compared with these pointers further down.
  std::vector<SettingsSubviewController*> made;
  // The first round clicks the button whose page is already up, so choosing the current page again
  // must also leave it in place and marked.
  for (int k = 1; k <= 5; ++k) {
    SCOPED_TRACE(k);
    click(s.menuButton(k));
    SettingsSubviewController* page = s.lastViewController();
    ASSERT_NE(page, nullptr);
    made.push_back(page);
    EXPECT_EQ(page->view()->parentWidget(), v);
    EXPECT_EQ(page->view()->pos(), QPoint(0, SettingsViewController::kPageY));
    EXPECT_EQ(page->view()->width(), v->width());
    // QRect::bottom() is the last row inside the rectangle, hence the - 1: on a screen 200 high
    // the last row is 199, so a page standing at y 49 may be at most 151 high.
    EXPECT_LE(page->view()->geometry().bottom(), v->height() - 1) << "the whole page on the screen";
    // Runs to 6 so that the hidden button is checked as well: exactly one button may be inverse at
    // a time.
    for (int b = 1; b <= 6; ++b) EXPECT_EQ(s.menuButton(b)->inverse(), b == k) << b;
    int shown = 0;
    // children() lists direct children only, and the object name picks out the settings pages
    // among them. A page that stayed parented to the screen after a switch would raise the count
    // to 2.
    for (QObject* c : v->children())
      if (auto* w = qobject_cast<QWidget*>(c); w && w->objectName().contains("SettingsView")) ++shown;
    EXPECT_EQ(shown, 1) << "the page shown before is taken away";
  }
  EXPECT_EQ(made[1], s.perfViewController());
  EXPECT_EQ(made[2], s.wheelsViewController());
  EXPECT_EQ(made[3], s.xyViewController());
  EXPECT_EQ(made[4], s.midiViewController());
  // A page is made once and kept; the hidden sixth button does nothing.
  click(s.menuButton(2));
  EXPECT_EQ(s.lastViewController(), made[1]);
  // Called directly because the button is hidden. Both the shown page and the marked button have
  // to stay at 2.
  s.menu6(nullptr);
  EXPECT_EQ(s.lastViewController(), made[1]);
  EXPECT_TRUE(s.menuButton(2)->inverse());
}

TEST_P(SettingsMenuTest, TheScreensRefreshReachesTheShownPage) {
  SettingsViewController s;
  s.setRack(&rack);
  s.view();
  // The value is written straight into the rack, which tells the page nothing. The label can
  // become 3 (0.3 in tenths) only if the screen's updateController passes the refresh on to the
  // page.
  rack.value(fzsynth::kUnisonoDetune, 0) = 0.3f;  // another sound
  s.updateController();
  EXPECT_EQ(title(s.pitchViewController()->uniDetuneLabel()), "Detune 3");
}

// Runs each test of the suite once per device family; a TEST_P without an instantiation never
// runs. Sizes that differ between the two are chosen through phone().
INSTANTIATE_TEST_SUITE_P(Families, SettingsMenuTest,
                         testing::Values(fenz::ui::DeviceFamily::kTablet, fenz::ui::DeviceFamily::kPhone),
                         fenz::test::familyName);

// ---------------------------------------------------------------- Pitch

class PitchPageTest : public SettingsPageTest {};

TEST_P(PitchPageTest, TuningRunsFrom415To466WithItsLabelAndStoredValue) {
  // Stored before the page is made, since the page reads it while loading. Starting at 464 leaves
  // two real steps to the top, and the third press is the one that meets the limit.
  install.settings.setInteger("Tuning 440", 464);
  auto page = makePage<PitchSettingsViewController>();
  EXPECT_EQ(rack.calls, Calls{"tuning 464"}) << "the stored tuning is applied at load";
  // Up past the top, then down past the bottom: every step applies, shows and stores the tuning.
  std::vector<int> expected = {465, 466, 466};
  // The whole sequence has 55 entries: 465, 466 and 466 again on the way up, the 51 values from
  // 465 down to 415, and 415 once more for the press past the bottom.
  for (int hz = 465; hz >= 415; --hz) expected.push_back(hz);
  expected.push_back(415);
  for (size_t i = 0; i < expected.size(); ++i) {
    const int want = expected[i];
    SCOPED_TRACE(want);
    // Cleared before each press so that the check below sees the calls of this press alone. At 466
    // and 415 the tuning does not change, yet the press must still apply it once.
    rack.clearCalls();
    // The first three entries of expected are the presses up, the rest are presses down. Changing
    // the number of upward entries means changing this 3 too.
    press(*page, i < 3 ? "incTuningButton" : "decTuningButton");
    EXPECT_EQ(page->tuning(), want);
    EXPECT_EQ(rack.calls, Calls{"tuning " + std::to_string(want)});
    EXPECT_EQ(title(page->tuningLabel()), "Tuning " + std::to_string(want) + " Hz");
    EXPECT_EQ(install.settings.integerForKey("Tuning 440", 0, 100000), want);
  }
}

TEST_P(PitchPageTest, AStoredTuningOutOfItsRangeReadsAsTheDefault) {
  // The stored entry is text rather than a number, and the page has to start at 440 with a label
  // to match.
  install.settings.setString("Tuning 440", "forty");
  auto page = makePage<PitchSettingsViewController>();
  EXPECT_EQ(page->tuning(), 440);
  EXPECT_EQ(title(page->tuningLabel()), "Tuning 440 Hz");
}

// The default sound: detune 0.7 reads as 7 (as the voice plays it) and "+" goes on to 10.
TEST_P(PitchPageTest, TheDefaultSoundsUnisonLabelsAndDetuneUpTo10) {
  auto page = makePage<PitchSettingsViewController>();
  EXPECT_EQ(title(page->unisonoLabel()), "Unisono OFF");
  EXPECT_EQ(title(page->uniDetuneLabel()), "Detune 7");
  EXPECT_EQ(title(page->uniDelayLabel()), "Delay 4");
  EXPECT_EQ(title(page->uniPanLabel()), "Pan 8");
  for (int want : {8, 9, 10}) {
    rack.clearCalls();
    press(*page, "incUniDetuneButton");
    EXPECT_EQ(title(page->uniDetuneLabel()), "Detune " + std::to_string(want));
    // One press makes one write, a tenth higher: 0.7 becomes 0.80, 0.90 and 1.00, shown as 8, 9
    // and 10. The recorded text has two decimals, so closer differences don't show in it.
    EXPECT_EQ(rack.calls, Calls{"set 62/0/0 = " + std::string(want == 10 ? "1.00" : want == 9 ? "0.90" : "0.80")});
  }
  rack.clearCalls();
  // At its top the detune writes nothing at all, unlike the tuning, which is applied again at its
  // limit.
  press(*page, "incUniDetuneButton");
  EXPECT_TRUE(rack.calls.empty()) << "nothing past 10";
  EXPECT_EQ(title(page->uniDetuneLabel()), "Detune 10");
}

TEST_P(PitchPageTest, AValueSetElsewhereIsTruncatedAndStepsFromThere) {
  rack.value(fzsynth::kUnisonoDetune, 0) = 0.25f;
  auto page = makePage<PitchSettingsViewController>();
  EXPECT_EQ(title(page->uniDetuneLabel()), "Detune 2");
  press(*page, "incUniDetuneButton");
  // The step counts in whole tenths from the truncated label: 0.25 shows as 2, the next step is 3,
  // and 0.3 is stored. Adding 0.1 to the old value would give 0.35 and fail here.
  EXPECT_EQ(rack.value(fzsynth::kUnisonoDetune, 0), 0.3f);
  EXPECT_EQ(title(page->uniDetuneLabel()), "Detune 3");
}

// Unisono has four positions in thirds: 0 is OFF, 1/3 is 2, 2/3 is 3 and 1 is 4. The other
// settings go in tenths, so pan 0.8 less one step reads Pan 7. A label repeated at the end of a
// row is a press past the limit.
TEST_P(PitchPageTest, EachUnisonSettingStopsAtItsLimits) {
  // The button is pressed once per label, and values is read at the same index, so both lists of a
  // case must have the same length.
  struct Case {
    const char* button;
    int param;
    float from;
    std::vector<std::string> labels;  // after each press
    std::vector<float> values;        // the parameter after each press
  } cases[] = {
      {"decUnisonoButton", fzsynth::kUnisono, 0.0f, {"Unisono OFF"}, {0.0f}},
      {"incUnisonoButton",
       fzsynth::kUnisono,
       0.0f,
       {"Unisono 2", "Unisono 3", "Unisono 4", "Unisono 4"},
       {1.0f / 3.0f, 2.0f / 3.0f, 1.0f, 1.0f}},
      {"decUnisonoButton",
       fzsynth::kUnisono,
       1.0f,
       {"Unisono 3", "Unisono 2", "Unisono OFF"},
       {2.0f / 3.0f, 1.0f / 3.0f, 0.0f}},
      {"decUniDelayButton", fzsynth::kUnisonoDelay, 0.1f, {"Delay 0", "Delay 0"}, {0.0f, 0.0f}},
      {"incUniPanButton", fzsynth::kUnisonoPan, 0.9f, {"Pan 10", "Pan 10"}, {1.0f, 1.0f}},
      {"decUniPanButton", fzsynth::kUnisonoPan, 0.8f, {"Pan 7"}, {0.7f}},
      {"decUniDetuneButton", fzsynth::kUnisonoDetune, 0.0f, {"Detune 0"}, {0.0f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.button);
    // The start value is in place before the page is made, and each case gets a new page, so its
    // labels begin from this value and not from the case before.
    rack.value(c.param, 0) = c.from;
    auto page = makePage<PitchSettingsViewController>();
    // Any parameter not named here falls through to the detune label, so a case for a further
    // parameter needs a branch of its own.
    DigiButton* label = c.param == fzsynth::kUnisono        ? page->unisonoLabel()
                        : c.param == fzsynth::kUnisonoDelay ? page->uniDelayLabel()
                        : c.param == fzsynth::kUnisonoPan   ? page->uniPanLabel()
                                                            : page->uniDetuneLabel();
    for (size_t i = 0; i < c.labels.size(); ++i) {
      press(*page, c.button);
      EXPECT_EQ(title(label), c.labels[i]) << i;
      // EXPECT_EQ compares floats exactly, so a step from 0.8 down must land on the very float
      // written as 0.7f, with no rounding residue.
      EXPECT_EQ(rack.value(c.param, 0), c.values[i]) << i;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Families, PitchPageTest,
                         testing::Values(fenz::ui::DeviceFamily::kTablet, fenz::ui::DeviceFamily::kPhone),
                         fenz::test::familyName);

// ---------------------------------------------------------------- MIDI

// A host that answers the mapping's questions from the recording rack (the sound's references).
class FakeRackHost : public fenz::test::RecordingHost {
 public:
  // Keeps a reference and does not own the rack, which therefore has to outlive the host. In the
  // fixture below the rack comes from the base class, so it is built earlier and destroyed later.
  explicit FakeRackHost(fenz::test::FakeParameterRack& rack) : rack_(rack) {}
  float getParamIdx(int p, int g, int i) const override { return rack_.getParamIdx(p, g, i); }

 private:
  fenz::test::FakeParameterRack& rack_;
};

class MidiPageTest : public SettingsPageTest {
 protected:
  void SetUp() override {
    SettingsPageTest::SetUp();
    // Two handlers are registered, so a setting that reached only one of them would be noticed.
    for (MidiHandler* h : {&first, &second}) MidiHandler::addHandler(h);
    FenzMidiHandler::setMappingSource(
        &host, [] { return 0; }, &install.settings);
    // Comes after setMappingSource because the mapping is built from that source: the host for the
    // sound's references and the settings for the stored numbers.
    FenzMidiHandler::refreshMappings();
  }
  void TearDown() override {
    // The source is set through static calls and would outlast this test. It is cleared while host
    // and settings still exist, so the next test does not meet pointers to destroyed objects.
    FenzMidiHandler::setMappingSource(nullptr, nullptr, nullptr);
    SettingsPageTest::TearDown();
  }
  // Every handler listens on the channel (0: all).
  void expectHandlersOn(int channel) {
    for (const MidiHandler* h : {&first, &second}) {
      EXPECT_EQ(h->isOnmi(), channel == 0);
      // With omni only the flag is checked; the channel number is compared for a single channel
      // alone.
      if (channel) {
        EXPECT_EQ(h->activeChannel(), channel);
      }
    }
  }

  // Must stay declared before the two handlers: members are built in this order, and both handlers
  // are constructed from host.
  FakeRackHost host{rack};
  MidiHandler first{host};
  MidiHandler second{host};
};

TEST_P(MidiPageTest, TheChannelGoesToEveryHandlerWithOmniAt0) {
  auto page = makePage<MidiSettingsViewController>();
  DigiSelect* channel = page->channelSelect();
  ASSERT_NE(channel, nullptr);
  EXPECT_EQ(title(channel->digiLabel()), "Channel 1");
  // With nothing stored the channel is 1, so one step down gives 0, which is shown as Omni and
  // stored as 0.
  click(channel->digiDec());
  EXPECT_EQ(title(channel->digiLabel()), "Omni");
  EXPECT_EQ(install.settings.integerForKey("Midi Channel", -1, 99), 0);
  expectHandlersOn(0);
  click(channel->digiDec());
  EXPECT_EQ(title(channel->digiLabel()), "Omni") << "nothing below omni";
  for (int want = 1; want <= 16; ++want) {
    click(channel->digiInc());
    EXPECT_EQ(title(channel->digiLabel()), "Channel " + std::to_string(want));
    expectHandlersOn(want);
  }
  click(channel->digiInc());
  EXPECT_EQ(install.settings.integerForKey("Midi Channel", -1, 99), 16) << "nothing past 16";
  expectHandlersOn(16);
  // A hand-edited channel out of range reads as the default and steps from there.
  install.settings.setInteger("Midi Channel", 40);
  // Writing to the settings does not tell the page, so it has to be refreshed before its label can
  // follow.
  page->updateController();
  EXPECT_EQ(title(channel->digiLabel()), "Channel 1");
  // The step starts from the default 1, not from the stored 40 or the earlier 16, so 2 is what
  // gets stored and sent to the handlers.
  click(channel->digiInc());
  EXPECT_EQ(install.settings.integerForKey("Midi Channel", -1, 99), 2);
  expectHandlersOn(2);
}

TEST_P(MidiPageTest, AControllerStepUnmapsTheOldNumberAndMapsTheNewOne) {
  auto page = makePage<MidiSettingsViewController>();
  // The order is that of controllerSelect(): 0 to 3 are the Perf knobs, 4 is X and 5 is Y. The
  // indices used below rely on it.
  const char* labels[] = {"C14 : Perf1", "C15 : Perf2", "C16 : Perf3", "C17 : Perf4", "C12 : X", "C13 : Y"};
  for (int k = 0; k < MidiSettingsViewController::kControllerSelects; ++k)
    EXPECT_EQ(title(page->controllerSelect(k)->digiLabel()), labels[k]) << k;
  // The default mapping: the wheel on 1, X and Y on 12 and 13, the knobs on 14 to 17.
  const std::vector<std::string> before = {"1 -> 15/0",  "12 -> 1/0",  "13 -> 7/0", "14 -> 15/0",
                                           "15 -> 55/0", "16 -> 58/0", "17 -> 7/1"};
  // An entry reads controller -> parameter/group. Controllers 1 and 14 both drive 15/0, so a
  // target may have more than one controller. The assertion stops the test here because the steps
  // below are judged against this start.
  ASSERT_EQ(fenz::test::mappedControllers(), before);
  // X from 12 down to 11: 12 is free again, and 11 drives X's target.
  click(page->controllerSelect(4)->digiDec());
  EXPECT_EQ(title(page->controllerSelect(4)->digiLabel()), "C11 : X");
  EXPECT_EQ(install.settings.integerForKey("X Controller v2", -1, 999), 11);
  EXPECT_EQ(fenz::test::mappedControllers(),
            (std::vector<std::string>{"1 -> 15/0", "11 -> 1/0", "13 -> 7/0", "14 -> 15/0", "15 -> 55/0", "16 -> 58/0",
                                      "17 -> 7/1"}));
  // Perf4 up to 18.
  click(page->controllerSelect(3)->digiInc());
  EXPECT_FALSE(MidiHandler::isMapped(17));
  EXPECT_EQ(MidiHandler::mappedParamIdx(18), 7);
  EXPECT_EQ(MidiHandler::mappedGroupIdx(18), 1);
}

TEST_P(MidiPageTest, ControllerNumbersStopAt0And31AndRepeatWhileHeld) {
  auto page = makePage<MidiSettingsViewController>();
  DigiSelect* y = page->controllerSelect(5);
  // Held "+": one step at once, then after 0.5 s one every 0.02 s until the release.
  QTest::mousePress(y->digiInc(), Qt::LeftButton, {}, QPoint(5, 5));
  EXPECT_EQ(title(y->digiLabel()), "C14 : Y");
  // Five repeats, at 0.52, 0.54, 0.56, 0.58 and 0.60, take 14 to 19. The extra 0.01 s keeps the
  // last one clear of the edge.
  clock.advance(0.61);  // the repeat starts at 0.5 s and steps at 0.52 .. 0.60
  EXPECT_EQ(title(y->digiLabel()), "C19 : Y");
  // Another 15 repeats would lead to 34; the number reaches 31 after 12 of them and stays.
  clock.advance(0.3);
  EXPECT_EQ(title(y->digiLabel()), "C31 : Y") << "held past 31 it stays there";
  QTest::mouseRelease(y->digiInc(), Qt::LeftButton, {}, QPoint(5, 5));
  EXPECT_FALSE(y->repeatTimerRunning());
  EXPECT_EQ(install.settings.integerForKey("Y Controller v2", -1, 999), 31);
  EXPECT_EQ(MidiHandler::mappedParamIdx(31), 7) << "Y's target on its new number";
  EXPECT_FALSE(MidiHandler::isMapped(13));
  // Down to 0 and no further.
  install.settings.setInteger("Y Controller v2", 1);
  // No refresh comes between the direct write of 1 and this click, so the step has to work from
  // the stored number and not from the 31 still on the label. The first click goes from 1 to 0,
  // the second stays there.
  click(y->digiDec());
  click(y->digiDec());
  EXPECT_EQ(title(y->digiLabel()), "C0 : Y");
  EXPECT_EQ(install.settings.integerForKey("Y Controller v2", -1, 999), 0);
}

TEST_P(MidiPageTest, ThroughTogglesTheRacksMidiThroughAndIsStored) {
  auto page = makePage<MidiSettingsViewController>();
  DigiButton* through = page->throughButton();
  EXPECT_EQ(title(through), "MIDI Through OFF");
  // One click has to change three things together: the rack's flag, the stored setting and the
  // title. The second click must take all three back.
  click(through);
  EXPECT_TRUE(rack.through);
  EXPECT_TRUE(install.settings.boolForKey("Midi Through"));
  EXPECT_EQ(title(through), "MIDI Through ON");
  click(through);
  EXPECT_FALSE(rack.through);
  EXPECT_FALSE(install.settings.boolForKey("Midi Through"));
  EXPECT_EQ(title(through), "MIDI Through OFF");
  // Anything but its own selectors gets an empty text.
  DigiSelect stranger;
  EXPECT_EQ(page->getValueString(&stranger), "");
}

INSTANTIATE_TEST_SUITE_P(Families, MidiPageTest,
                         testing::Values(fenz::ui::DeviceFamily::kTablet, fenz::ui::DeviceFamily::kPhone),
                         fenz::test::familyName);

}  // namespace
