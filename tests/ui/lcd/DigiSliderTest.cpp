/*
 * Drives the slider with simulated mouse drags and checks its value, what its target is told, and
 * its drawn pixels. The track is ten points shorter than the widget, and a drag changes the value
 * by distance over track length, starting from the value held at the press.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <QTest>
#include <vector>

#include "ui/lcd/DigiColor.h"
#include "ui/lcd/DigiSlider.h"

namespace {

// Keeps each call in order with its sender, so a test can check both the number of steps and their
// values.
struct Told : DigiSliderTarget {
  std::vector<std::pair<float, DigiSlider*>> calls;
  void setValue(float v, DigiSlider* s) override { calls.emplace_back(v, s); }
};

TEST(DigiSlider, ADragTellsTheTargetEachStepWithoutJumpingToTheTouch) {
  DigiSlider slider(QRectF(0, 0, 40, 100), nullptr);
  EXPECT_FLOAT_EQ(slider.value(), 0.75f);
  // Set before the target is attached, so the recorded calls come from the drag alone.
  slider.setValue(0.25f);
  Told told;
  slider.setTarget(&told);
  QTest::mousePress(&slider, Qt::LeftButton, {}, QPoint(20, 80));
  EXPECT_TRUE(told.calls.empty());
  QTest::mouseMove(&slider, QPoint(20, 62));  // up 18 of 90
  QTest::mouseMove(&slider, QPoint(20, 35));  // up 27 more
  QTest::mouseRelease(&slider, Qt::LeftButton, {}, QPoint(20, 35));
  ASSERT_EQ(told.calls.size(), 2u);
  // 18 of 90 is 0.2, added to 0.25; the next 27 add 0.3. Pressing at 80 did not itself move the
  // value.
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
  // 45 points right on a 90-point track add 0.5, which just reaches the end.
  QTest::mouseMove(&slider, QPoint(55, 10));
  EXPECT_FLOAT_EQ(slider.value(), 1.0f);
}

TEST(DigiSlider, ATinySliderIgnoresDrags) {
  // The track has no length here, so no distance can be turned into a change of value.
  DigiSlider slider(QRectF(0, 0, 40, 10), nullptr);
  slider.setValue(0.4f);
  QTest::mousePress(&slider, Qt::LeftButton, {}, QPoint(5, 5));
  QTest::mouseMove(&slider, QPoint(5, 1));
  EXPECT_FLOAT_EQ(slider.value(), 0.4f);
}

TEST(DigiSlider, TheCentreMarkAndTheTrackAreDrawnInThePalette) {
  for (int scale : {1, 2}) {
    SCOPED_TRACE(scale);
    DigiSlider slider(QRectF(0, 0, 40, 120), nullptr);
    slider.setIsCentered(true);
    slider.setValue(0.5f);  // no bar: only the track and the mark
    QImage img(slider.size() * scale, QImage::Format_ARGB32_Premultiplied);
    img.setDevicePixelRatio(scale);
    img.fill(DigiColor::backgroundColor());
    slider.render(&img);
    // The mark: 2 points across the track's middle (54 to 56 on a 110-point track).
    for (int y = 54 * scale; y < 56 * scale; ++y)
      EXPECT_EQ(QColor(img.pixel(15 * scale, y)), DigiColor::foregroundColor());
    // The track's outline: one solid line at each side.
    EXPECT_EQ(QColor(img.pixel(0, 30 * scale)), DigiColor::foregroundColor());
    EXPECT_EQ(QColor(img.pixel(30 * scale - 1, 30 * scale)), DigiColor::foregroundColor());
    for (int y = 0; y < img.height(); ++y)
      for (int x = 0; x < img.width(); ++x) {
        const QColor c(img.pixel(x, y));
        // ASSERT ends the test at the first black pixel instead of reporting thousands.
        ASSERT_FALSE(c.red() < 40 && c.green() < 40 && c.blue() < 40) << "black at " << x << "," << y;
      }
  }
}

}  // namespace
