#include <gtest/gtest.h>

#include <QTest>
#include <memory>

#include "ui/time/UiClock.h"

namespace {

using fenz::ui::systemUiClock;
using fenz::ui::UiTimer;

TEST(UiClock, TheSystemClockIsMonotonic) {
  const double a = systemUiClock().now();
  const double b = systemUiClock().now();
  EXPECT_LE(a, b);
  EXPECT_GT(a, 0.0);
}

TEST(UiClock, ATimerMayReplaceItselfFromItsOwnCallbackAndStopsWhenDestroyed) {
  // The repeat of a held button does this: its half-second timer replaces itself with a
  // repeating one while it fires.
  std::unique_ptr<UiTimer> timer;
  int repeats = 0;
  timer = systemUiClock().schedule(0.001, false,
                                   [&] { timer = systemUiClock().schedule(0.001, true, [&] { ++repeats; }); });
  ASSERT_TRUE(QTest::qWaitFor([&] { return repeats >= 3; }, 5000));
  timer.reset();
  const int stopped = repeats;
  QTest::qWait(20);
  EXPECT_EQ(repeats, stopped);
}

}  // namespace
