// The start-up progress view, the main view's background and the load meter.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QTest>

#include "ui/views/LoadView.h"
#include "ui/views/MainView.h"
#include "ui/views/PrepareGeometry.h"
#include "ui/views/PrepareView.h"

namespace {

using fenz::ui::DeviceFamily;

TEST(PrepareGeometry, TheBarSitsWhereEachFamilysPictureLeavesRoom) {
  struct Case {
    DeviceFamily family;
    QRectF frame;
    float pct;
    double width;
  } cases[] = {
      {DeviceFamily::kTablet, QRectF(322, 502, 380, 24), 0.0f, 0.0},
      {DeviceFamily::kTablet, QRectF(322, 502, 380, 24), 0.5f, 190.0},
      {DeviceFamily::kPhone, QRectF(105, 240, 140, 17), 0.5f, 70.0},
      {DeviceFamily::kPhone, QRectF(105, 240, 140, 17), 1.0f, 140.0},
  };
  for (const Case& c : cases) {
    const QRectF frame = fenz::ui::prepareBarFrame(c.family);
    EXPECT_EQ(frame, c.frame);
    const QRectF fill = fenz::ui::prepareBarFill(frame, c.pct);
    // Only the width follows the progress: 0.5 of 380 gives 190, while left edge, top and height
    // stay those of the frame.
    EXPECT_EQ(fill, QRectF(c.frame.x(), c.frame.y(), c.width, c.frame.height())) << c.pct;
  }
}

TEST(PrepareView, ShowsTheFamilysPictureAndTheProgressAtTheNextDrawing) {
  fenz::ui::setDeviceFamily(DeviceFamily::kPhone);
  PrepareView view;
  // The family is set back before anything is checked, so the phone's bar and picture below show
  // that the view chose them when it was made.
  fenz::ui::setDeviceFamily(DeviceFamily::kTablet);
  view.resize(480, 320);
  EXPECT_EQ(view.prepRect(), QRectF(105, 240, 140, 17));
  EXPECT_EQ(view.prepareImage().width(), 480);
  view.setProgress(0.5f);
  QImage img(480, 320, QImage::Format_ARGB32_Premultiplied);
  // render() draws into the image at once, so the progress just set must show without a window or
  // an event loop.
  view.render(&img);
  // Inside the outline: bar for the first 70 points, the picture after.
  const QColor bar = img.pixelColor(105 + 35, 248);
  const QColor rest = img.pixelColor(105 + 105, 248);
  // Lightness runs from 0 to 255. The wide gap between the limits tells bar from picture without
  // fixing exact colours.
  EXPECT_GT(bar.lightness(), 160);
  EXPECT_LT(rest.lightness(), 120);
}

// Counts its drawings.
class CountingMainView : public MainView {
 public:
  int drawn = 0;

 protected:
  void drawRect(const QRectF& r) override {
    ++drawn;
    MainView::drawRect(r);
  }
};

TEST(MainView, SettingTheImageAlreadyShownDoesNotRedisplay) {
  CountingMainView view;
  view.resize(100, 100);
  view.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
  // Lets the paints caused by showing the window finish, so that they do not count as redraws
  // later.
  QApplication::processEvents();
  const fenz::ui::Image back = fenz::ui::Image::named("knob_base.png");
  view.setBackImage(back);
  QApplication::processEvents();
  const int once = view.drawn;
  // The same image object is passed again on purpose: a new lookup of the same name would compare
  // unequal and count as a change.
  view.setBackImage(back);
  QApplication::processEvents();
  EXPECT_EQ(view.drawn, once);
  view.setBackImage(fenz::ui::Image::named("switch_on.png"));
  QApplication::processEvents();
  EXPECT_GT(view.drawn, once);
}

TEST(MainView, DrawsItsImageAtItsOwnSizeFromTheTopLeft) {
  MainView view;
  view.resize(200, 200);
  view.setBackImage(fenz::ui::Image::named("credits.png"));  // 440 x 240: larger than the view
  QImage img(200, 200, QImage::Format_ARGB32_Premultiplied);
  img.fill(Qt::transparent);
  view.render(&img);
  QImage expected(440, 240, QImage::Format_ARGB32_Premultiplied);
  expected.fill(Qt::transparent);
  // The reference is the same image in a view of its full size. If the small view scaled or
  // centred it, its pixel at (150, 150) would come from another part of the picture.
  MainView big;
  big.resize(440, 240);
  big.setBackImage(view.backImage());
  big.render(&expected);
  EXPECT_EQ(img.pixel(150, 150), expected.pixel(150, 150));
}

TEST(LoadView, NothingSchedulesItsRefresh) {
  LoadView view;
  view.startMonitoring();
  // Even after startMonitoring() there is no timer, so the load stays at 0.
  EXPECT_FALSE(view.hasInfoTimer());
  EXPECT_EQ(view.pct(), 0.0);
  view.stopMonitoring();
  EXPECT_EQ(view.filt(), 0.0);
}

TEST(LoadMeter, TheLoadIsProcessorOverWallTimeFilteredByAFifth) {
  fenz::ui::LoadMeter m;
  fenz::ui::loadMeterStart(m, timeval{100, 0}, timeval{5, 0});
  // The first time is wall time, the second processor time. The filter keeps 0.8 of its old value
  // and adds 0.2 of the new load: 0.2 * 0.25 = 0.05.
  fenz::ui::loadMeterUpdate(m, timeval{102, 0}, timeval{5, 500000});  // 0.5 s of 2 s
  EXPECT_DOUBLE_EQ(m.pct, 0.25);
  EXPECT_DOUBLE_EQ(m.filt, 0.05);
  // Measured from the last update, not from the start: 1 s of processor time in 1 s gives 1.0.
  fenz::ui::loadMeterUpdate(m, timeval{103, 0}, timeval{6, 500000});
  EXPECT_DOUBLE_EQ(m.pct, 1.0);
  EXPECT_DOUBLE_EQ(m.filt, 0.8 * 0.05 + 0.2);
  // Wall time stays at 103, which would mean dividing by zero. The load is reported as 0 instead.
  fenz::ui::loadMeterUpdate(m, timeval{103, 0}, timeval{6, 600000});  // no wall time passed
  EXPECT_EQ(m.pct, 0.0);
}

}  // namespace
