/*
 * Checks the minus, value, plus control. The target owns the value: a button asks it to step, and
 * the label then shows the text the target returns. With repeat on, holding a button keeps
 * stepping by timers until the release. The tests drive those timers with a fake clock, so no real
 * time passes.
 */
#include <gtest/gtest.h>

#include <QTest>

#include "ui/lcd/DigiButton.h"
#include "ui/lcd/DigiSelect.h"
#include "ui/support/FakeUiClock.h"

namespace {

struct Voices : DigiSelectTarget {
  int value = 1;
  int selected = 0;
  // The text is made from the current value, so a label that was not refreshed after a step shows
  // an old number.
  std::string getValueString(DigiSelect*) override { return "Voice " + std::to_string(value); }
  void incValue(DigiSelect*) override { ++value; }
  void decValue(DigiSelect*) override { --value; }
  void didSelect(DigiSelect*) override { ++selected; }
};

std::string label(const DigiSelect& s) {
  return s.digiLabel()->digiTitle();
}

TEST(DigiSelect, LaysOutMinusValuePlusAndShowsTheTargetsTextAtOnce) {
  DigiSelect select;
  select.resize(160, 40);
  select.show();  // laid out when first shown
  EXPECT_EQ(select.digiDec()->geometry(), QRect(0, 0, 40, 40));
  // The buttons are squares of the control's height: plus starts at 160 - 40 = 120, and the label
  // gets the 80 between them.
  EXPECT_EQ(select.digiInc()->geometry(), QRect(120, 0, 40, 40));
  EXPECT_EQ(select.digiLabel()->geometry(), QRect(40, 0, 80, 40));
  EXPECT_STREQ(select.digiDec()->digiTitle(), "-");
  EXPECT_FALSE(select.digiLabel()->isEnabled());
  Voices voices;
  select.setTarget(&voices);
  EXPECT_EQ(label(select), "Voice 1");
}

TEST(DigiSelect, HoldingPlusRepeatsAfterHalfASecondEveryFiftiethAndTheLabelFollows) {
  // Declared before the select, so it is destroyed after it and outlives the timers the select may
  // still hold.
  fenz::test::FakeUiClock clock;
  DigiSelect select;
  select.resize(160, 40);
  select.show();  // laid out when first shown
  Voices voices;
  select.setTarget(&voices);
  select.setRepeat(true);
  QTest::mousePress(select.digiInc(), Qt::LeftButton, {}, QPoint(10, 10));
  EXPECT_EQ(voices.value, 2);
  clock.advance(0.49);
  EXPECT_EQ(voices.value, 2);
  clock.advance(0.01);  // 0.5 s: the repeat starts, its first step 0.02 s later
  EXPECT_EQ(voices.value, 2);
  clock.advance(0.1);
  // The press made it 2, and 0.1 s at 0.02 s a step adds 5.
  EXPECT_EQ(voices.value, 7);
  EXPECT_EQ(label(select), "Voice 7");
  QTest::mouseRelease(select.digiInc(), Qt::LeftButton, {}, QPoint(10, 10));
  clock.advance(1.0);
  EXPECT_EQ(voices.value, 7);
  EXPECT_FALSE(select.repeatTimerRunning());
}

TEST(DigiSelect, TheReleaseStopsTheRepeatEvenWhenRepeatWasSwitchedOffMeanwhile) {
  fenz::test::FakeUiClock clock;
  DigiSelect select;
  select.resize(160, 40);
  select.show();  // laid out when first shown
  Voices voices;
  select.setTarget(&voices);
  select.setRepeat(true);
  select.decAction();
  clock.advance(0.6);
  select.setRepeat(false);
  // The release must stop the timer whatever the repeat setting says now; if it looked at the
  // setting first, the value would go on falling.
  select.decActionEnd();
  const int after = voices.value;
  clock.advance(1.0);
  EXPECT_EQ(voices.value, after);
  EXPECT_EQ(clock.pendingTimers(), 0);
}

TEST(DigiSelect, WithoutATargetNothingIsSentAndTheLabelStays) {
  DigiSelect select;
  select.resize(160, 40);
  select.show();  // laid out when first shown
  select.digiLabel()->setDigiTitle("kept");
  // Called directly, as the buttons would do; each action has to cope with a null target.
  select.incAction();
  select.incActionEnd();
  select.setSelectable(true);
  select.select();
  EXPECT_EQ(label(select), "kept");
}

TEST(DigiSelect, OnlyASelectableLabelReportsItsTouch) {
  DigiSelect select;
  select.resize(160, 40);
  select.show();  // laid out when first shown
  Voices voices;
  select.setTarget(&voices);
  select.setSelectable(true);
  EXPECT_TRUE(select.digiLabel()->isEnabled());
  EXPECT_TRUE(select.digiLabel()->hasFrame());
  QTest::mouseClick(select.digiLabel(), Qt::LeftButton, {}, QPoint(20, 10));
  EXPECT_EQ(voices.selected, 1);
  select.setSelectable(false);
  QTest::mouseClick(select.digiLabel(), Qt::LeftButton, {}, QPoint(20, 10));
  // The direct call is ignored too, so the setting is checked in select() and not just by
  // disabling the label.
  select.select();
  EXPECT_EQ(voices.selected, 1);
  select.setSelected(true);
  EXPECT_TRUE(select.digiLabel()->dark());
}

}  // namespace
