/*
 * Checks the helpers that give a Qt button callbacks on touch-down, a title and a background
 * image. A callback is tied to a target object and ends either when its connection is removed or
 * when the target is destroyed.
 */
#include <gtest/gtest.h>

#include <QPushButton>
#include <QTest>

#include "ui/kvz/KVZButton.h"
#include "ui/lcd/DigiButton.h"

namespace {

TEST(KVZButton, TargetsAreToldOncePerTouchDownUntilRemoved) {
  DigiButton button;
  button.resize(60, 40);
  QObject target;
  std::vector<QObject*> senders;
  // The returned connection is the handle for this one pairing; KVZRemoveTarget below needs it to
  // end the callbacks while button and target live on.
  const QMetaObject::Connection pair = KVZAddTarget(&button, &target, [&](QObject* s) { senders.push_back(s); });
  QTest::mousePress(&button, Qt::LeftButton, {}, QPoint(10, 10));
  EXPECT_EQ(senders, std::vector<QObject*>{&button});
  // Sliding out and back in is still the same touch: no second touch-down.
  QTest::mouseMove(&button, QPoint(200, 200));
  QTest::mouseMove(&button, QPoint(10, 10));
  QTest::mouseRelease(&button, Qt::LeftButton, {}, QPoint(10, 10));
  EXPECT_EQ(senders.size(), 1u);
  KVZRemoveTarget(pair);
  QTest::mouseClick(&button, Qt::LeftButton, {}, QPoint(10, 10));
  EXPECT_EQ(senders.size(), 1u);
}

TEST(KVZButton, APairEndsWithItsTarget) {
  QPushButton button;
  int calls = 0;
  {
    QObject target;
    // The connection is not kept: the target's end at the closing brace has to break the pairing,
    // or the press below would call back for a dead object.
    KVZAddTarget(&button, &target, [&](QObject*) { ++calls; });
  }
  QTest::mousePress(&button, Qt::LeftButton, {}, QPoint(5, 5));
  EXPECT_EQ(calls, 0);
}

TEST(KVZButton, OneTitleForEveryStateAndABackgroundImage) {
  QPushButton button;
  KVZSetTitle(&button, "  Osc");
  EXPECT_EQ(button.text(), "  Osc");
  const fenz::ui::Image image = fenz::ui::Image::named("knob_base.png");
  ASSERT_FALSE(image.isNull());
  KVZSetImage(&button, image);
  EXPECT_TRUE(button.styleSheet().contains(image.path(1.0)));
  // An empty image removes the background by clearing the style sheet.
  KVZSetImage(&button, {});
  EXPECT_TRUE(button.styleSheet().isEmpty());
}

}  // namespace
