/*
 * Plays mouse presses and moves on a slider and compares its value, its bar and what its target
 * was told. A drag adds the distance moved, divided by a track 10 shorter than the slider, to the
 * value held at the press, so the press by itself reports nothing. A target is optional, and a
 * track of no length leaves the value alone.
 */
#include <gtest/gtest.h>

#include <QTest>
#include <vector>

#include "ui/lcd/DigiSlider.h"

namespace {

struct Told : DigiSliderTarget {
  std::vector<std::pair<float, DigiSlider*>> calls;
  void setValue(float v, DigiSlider* s) override { calls.emplace_back(v, s); }
};

TEST(DigiSlider, ADragTellsTheTargetEachStepWithoutJumpingToTheTouch) {
  DigiSlider slider(QRectF(0, 0, 40, 100), nullptr);
  EXPECT_FLOAT_EQ(slider.value(), 0.75f);
  slider.setValue(0.25f);
  Told told;
  slider.setTarget(&told);
  QTest::mousePress(&slider, Qt::LeftButton, {}, QPoint(20, 80));
  EXPECT_TRUE(told.calls.empty());
  // 18 / 90 = 0.2 on top of 0.25 gives 0.45; the next move adds 27 / 90 = 0.3 and gives 0.75.
  QTest::mouseMove(&slider, QPoint(20, 62));  // up 18 of 90
  QTest::mouseMove(&slider, QPoint(20, 35));  // up 27 more
  QTest::mouseRelease(&slider, Qt::LeftButton, {}, QPoint(20, 35));
  ASSERT_EQ(told.calls.size(), 2u);
  EXPECT_NEAR(told.calls[0].first, 0.45f, 1e-5);
  EXPECT_NEAR(told.calls[1].first, 0.75f, 1e-5);
  EXPECT_EQ(told.calls[1].second, &slider);
  EXPECT_NEAR(slider.value(), 0.75f, 1e-5);
  EXPECT_NEAR(slider.barRect().top(), 22.5, 1e-3);
}

TEST(DigiSlider, WithoutATargetADragOnlyMovesTheBar) {
  DigiSlider slider(QRectF(0, 0, 100, 40), nullptr);
  slider.setIsVertical(false);
  slider.setValue(0.5f);
  QTest::mousePress(&slider, Qt::LeftButton, {}, QPoint(10, 10));
  // 45 right on a 90 track adds 0.5, just reaching 1.
  QTest::mouseMove(&slider, QPoint(55, 10));
  EXPECT_FLOAT_EQ(slider.value(), 1.0f);
}

TEST(DigiSlider, ATinySliderIgnoresDrags) {
  DigiSlider slider(QRectF(0, 0, 40, 10), nullptr);
  slider.setValue(0.4f);
  QTest::mousePress(&slider, Qt::LeftButton, {}, QPoint(5, 5));
  QTest::mouseMove(&slider, QPoint(5, 1));
  EXPECT_FLOAT_EQ(slider.value(), 0.4f);
}

}  // namespace
