// Pictures of the save page on both families at 1x and 2x, on the editor's background, into
// screenshots/app for people to look at: as it opens, and with a name being typed on page 3 (the
// last eight programs). The check is that nothing came out blank.
#include <gtest/gtest.h>

#include <QPainter>
#include <QTest>
#include <string>

#include "app/screens/browser/SaveViewController.h"
#include "app/support/AppHarness.h"
#include "ui/kvz/KVZViewTree.h"
#include "ui/paint/Image.h"
#include "ui/support/Screenshots.h"

namespace {

using fenz::test::AppHarness;
using fenz::ui::DeviceFamily;

// The part of the editor's background the page stands on.
class Backdrop : public QWidget {
 public:
  Backdrop(fenz::ui::Image image, QPointF origin) : image_(std::move(image)), origin_(origin) {}

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    image_.drawAt(p, origin_);
  }

 private:
  fenz::ui::Image image_;
  QPointF origin_;
};

class SaveViewGallery : public testing::TestWithParam<DeviceFamily> {
 protected:
  bool phone() const { return GetParam() == DeviceFamily::kPhone; }

  void shoot(QWidget& w, const std::string& name) {
    for (int scale : {1, 2}) fenz::test::shoot(w, name, GetParam(), scale, Qt::black);
  }
};

TEST_P(SaveViewGallery, OpenedAndWithANameBeingTyped) {
  AppHarness harness(GetParam());
  ASSERT_TRUE(harness.start());
  // The phone's page stands 40 points down the main view's background, the tablet's fills the
  // second editor's panel.
  Backdrop back(fenz::ui::Image::named(phone() ? "back_digi.png" : "back_digi-iPad.png"),
                QPointF(0, phone() ? -40 : 0));
  back.resize(phone() ? 480 : 496, 200);
  SaveViewController page;
  page.setMainViewController(&harness.main());
  KVZAddSubview(&back, page.view());
  page.view()->move(0, 0);
  shoot(back, "save");

  page.page3(nullptr);
  page.sound(page.soundButton(1, 1));
  page.save(nullptr);
  page.digiField()->setText(QString::fromUtf8("Caf\xc3\xa9 Nights"));
  shoot(back, "save-typing");
}

INSTANTIATE_TEST_SUITE_P(Families, SaveViewGallery, testing::Values(DeviceFamily::kTablet, DeviceFamily::kPhone),
                         [](const testing::TestParamInfo<DeviceFamily>& i) {
                           return i.param == DeviceFamily::kPhone ? "Phone" : "Tablet";
                         });

}  // namespace
