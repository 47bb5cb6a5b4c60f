// The stepper, the toggle, the switch and the bar slider bound to parameters.
#include <gtest/gtest.h>

#include <QTest>

#include "ui/controls/FenzDigiControl.h"
#include "ui/controls/FenzDigiControlTarget.h"
#include "ui/controls/FenzDigiSlider.h"
#include "ui/controls/FenzDigiToggle.h"
#include "ui/controls/FenzSwitch.h"
#include "ui/lcd/DigiButton.h"
#include "ui/lcd/DigiSlider.h"
#include "ui/support/FakeUiClock.h"
#include "ui/support/RecordingTarget.h"

namespace {

using fenz::test::RecordingTarget;

// Has the signature the controls expect of a display function: it writes the text for a value into
// the caller's buffer, cut to its size. Exactly 0.5 reads "Off".
void showOnOff(float v, char* text, size_t size) {
  std::snprintf(text, size, "%s", v > 0.5f ? "On" : "Off");
}

// Keeps the time of every tap, so a test can check both how many arrived and which clock they were
// stamped with.
struct Taps : FenzDigiControlTarget {
  std::vector<double> at;
  void tapAt(double t) override { at.push_back(t); }
};

// A shown stepper with a recording target. The clock and the target are declared before the
// stepper, so they are destroyed after it.
class Stepper : public testing::Test {
 protected:
  Stepper() {
    stepper.resize(160, 40);
    stepper.show();  // laid out when first shown
    stepper.setTarget(&target);
  }
  int incs() const {
    // The comparison is true or false and adds 1 or 0, so "dec" reports in the same list are left
    // out of the count.
    int n = 0;
    for (const auto& r : target.reports) n += r.what == "inc";
    return n;
  }
  fenz::test::FakeUiClock clock;
  RecordingTarget target;
  FenzDigiControl stepper;
};

TEST_F(Stepper, HoldingPlusReportsOnceThenRepeatsAfterHalfASecondUntilTheRelease) {
  stepper.setRepeat(true);
  // The press itself reports at once. The repeat then waits 0.5 s and ticks every 0.02 s: the
  // second report comes at 0.52 s, and ten more by 0.72 s make twelve.
  QTest::mousePress(stepper.digiInc(), Qt::LeftButton, {}, QPoint(10, 10));
  EXPECT_EQ(incs(), 1);
  clock.advance(0.5);  // nothing for 0.5 s
  EXPECT_EQ(incs(), 1);
  clock.advance(0.02);
  EXPECT_EQ(incs(), 2);
  clock.advance(0.2);  // every 0.02 s
  EXPECT_EQ(incs(), 12);
  QTest::mouseRelease(stepper.digiInc(), Qt::LeftButton, {}, QPoint(10, 10));
  clock.advance(1.0);
  EXPECT_EQ(incs(), 12);
  // A count that stands still is not enough: a timer left pending would show that the release had
  // not really ended the repeat.
  EXPECT_EQ(clock.pendingTimers(), 0);
}

TEST_F(Stepper, WithoutRepeatEachTouchReportsOnce) {
  QTest::mousePress(stepper.digiDec(), Qt::LeftButton, {}, QPoint(10, 10));
  // Long enough for many repeats if they were on. The held touch and the click after it must give
  // one report each, two in all.
  clock.advance(2.0);
  QTest::mouseRelease(stepper.digiDec(), Qt::LeftButton, {}, QPoint(10, 10));
  QTest::mouseClick(stepper.digiDec(), Qt::LeftButton, {}, QPoint(10, 10));
  ASSERT_EQ(target.reports.size(), 2u);
  EXPECT_EQ(target.reports[0].what, "dec");
  EXPECT_EQ(target.reports[0].sender, &stepper);
}

TEST_F(Stepper, TheRepeatStopsAtTheReleaseEvenWhenRepeatWasSwitchedOffWhileHeld) {
  stepper.setRepeat(true);
  stepper.incAction();
  // Past the 0.5 s wait, so the repeat is already running when the setting changes.
  clock.advance(0.6);
  stepper.setRepeat(false);
  // The release has to stop a running timer whatever the repeat setting says by now. If it looked
  // at the setting first, the timer would go on with no touch to end it.
  stepper.incActionEnd();
  const int held = incs();
  clock.advance(1.0);
  EXPECT_EQ(incs(), held);
  EXPECT_FALSE(stepper.repeatTimerRunning());
}

TEST_F(Stepper, TheLabelShowsTheTextAndATouchOnItTellsTheTapTarget) {
  stepper.setDisplayFunction(showOnOff);
  stepper.setValue(1.0f);
  EXPECT_STREQ(stepper.digiLabel()->digiTitle(), "On");
  Taps taps;
  stepper.setTapTarget(&taps);
  // The label is disabled: its touch goes on to the stepper.
  QTest::mouseClick(stepper.digiLabel(), Qt::LeftButton, {}, QPoint(20, 20));
  ASSERT_EQ(taps.at.size(), 1u);
  // The time passed to the tap target is that of the fake clock, so it can be compared exactly.
  EXPECT_DOUBLE_EQ(taps.at[0], clock.now());
  EXPECT_TRUE(target.reports.empty());
  QTest::mouseClick(stepper.digiInc(), Qt::LeftButton, {}, QPoint(10, 10));
  EXPECT_EQ(taps.at.size(), 1u);  // the buttons keep their touches
}

TEST(FenzDigiToggle, EachTouchAsksForTheNextStep) {
  RecordingTarget target;
  FenzDigiToggle toggle;
  toggle.resize(80, 40);
  toggle.show();
  toggle.setTarget(&target);
  toggle.setDisplayFunction(showOnOff);
  // The report only asks for a step; the value to show is given to the toggle separately, by
  // setValue below.
  QTest::mouseClick(toggle.button(), Qt::LeftButton, {}, QPoint(10, 10));
  ASSERT_EQ(target.reports.size(), 1u);
  EXPECT_EQ(target.reports[0].what, "toggle");
  toggle.setValue(0.0f);
  EXPECT_STREQ(toggle.button()->digiTitle(), "Off");
  toggle.setDark(true);
  EXPECT_TRUE(toggle.button()->dark());
}

TEST(FenzSwitch, FlipsAtEachTouchWithOneReport) {
  RecordingTarget target;
  FenzSwitch sw;
  sw.resize(96, 96);
  sw.setTitle("Sync");
  sw.setTarget(&target);
  QTest::mousePress(&sw, Qt::LeftButton, {}, QPoint(48, 48));
  // The touch state is looked at between press and release, which a single click call would not
  // allow.
  EXPECT_TRUE(sw.inTouch());
  QTest::mouseRelease(&sw, Qt::LeftButton, {}, QPoint(48, 48));
  EXPECT_FALSE(sw.inTouch());
  QTest::mouseClick(&sw, Qt::LeftButton, {}, QPoint(48, 48));
  // Two whole touches, one as press and release and one as a click, must give two reports and not
  // four. The values go 1, then 0, back to where the switch began.
  ASSERT_EQ(target.reports.size(), 2u);
  EXPECT_EQ(target.reports[0].value, 1.0f);
  EXPECT_EQ(target.reports[1].value, 0.0f);
  EXPECT_EQ(sw.value(), 0.0f);
}

TEST(FenzDigiSlider, ReportsEachDragStepAsItsOwn) {
  RecordingTarget target;
  FenzDigiSlider slider;
  slider.resize(40, 100);
  slider.show();
  EXPECT_FLOAT_EQ(slider.value(), 0.75f);
  slider.setTarget(&target);
  slider.setValue(0.25f);
  EXPECT_FLOAT_EQ(slider.slider()->value(), 0.25f);
  QTest::mousePress(slider.slider(), Qt::LeftButton, {}, QPoint(20, 80));
  // Dragging 45 points up takes the slider from 0.25 to 0.75. Press and move together give a
  // single report, sent in the name of the outer control and not of the slider inside it.
  QTest::mouseMove(slider.slider(), QPoint(20, 35));
  ASSERT_EQ(target.reports.size(), 1u);
  EXPECT_NEAR(target.reports[0].value, 0.75f, 1e-5);
  EXPECT_EQ(target.reports[0].sender, &slider);
  EXPECT_NEAR(slider.value(), 0.75f, 1e-5);
  // Another slider's report is not its own.
  DigiSlider other;
  // The second argument stands for the slider the value came from. As it is not the inner one, the
  // target must not hear of the change.
  slider.setValue(0.1f, &other);
  EXPECT_EQ(target.reports.size(), 1u);
}

}  // namespace
