// Pictures of the keys screen with each of its panels, in the whole program's window of each
// family at 1x and 2x (screenshots/app), for people to look at: the keys panel as it starts and
// with hold, lock and a play mode changed, with the second keyboard, the arpeggiator panel with the arpeggiator on.

#include <gtest/gtest.h>

#include <QDir>
#include <QImage>

#include "app/screens/keys/KeysTestKit.h"
#include "engine/perform/ArpParams.h"

namespace {

using namespace fenz;
using fenz::test::KeysScreen;
using ui::DeviceFamily;

// Renders the main view at the scale into the screenshot folder; false when the picture is blank.
bool shoot(QWidget* view, const std::string& name, int scale) {
  QDir().mkpath(FENZ_SCREENSHOT_DIR);
  QImage img(view->size() * scale, QImage::Format_ARGB32_Premultiplied);
  img.setDevicePixelRatio(scale);
  img.fill(Qt::black);
  view->render(&img);
  const std::string path = std::string(FENZ_SCREENSHOT_DIR) + "/" + name + "@" + std::to_string(scale) + "x.png";
  EXPECT_TRUE(img.save(QString::fromStdString(path))) << path;
  const QRgb first = img.pixel(0, 0);
  for (int y = 0; y < img.height(); y += 5)
    for (int x = 0; x < img.width(); x += 5)
      if (img.pixel(x, y) != first) return true;
  return false;
}

TEST(KeysScreenshots, EachPanelOnBothFamilies) {
  for (DeviceFamily family : {DeviceFamily::kPhone, DeviceFamily::kTablet}) {
    const std::string f = family == DeviceFamily::kPhone ? "phone" : "tablet";
    KeysScreen s(family);
    ASSERT_TRUE(s.started);
    QWidget* view = s.main().view();
    for (int scale : {1, 2}) EXPECT_TRUE(shoot(view, "keys-panel-" + f, scale));
    KeysSubviewController& p = s.panel();
    for (QAbstractButton* b : {p.holdButton(), p.lockButton(), p.legatoButton(), p.legatoButton()}) s.tap(b);
    s.main().keysView()->scrollOctInc();
    for (int scale : {1, 2}) EXPECT_TRUE(shoot(view, "keys-panel-changed-" + f, scale));
    s.tap(p.dualModeButton());
    for (int scale : {1, 2}) EXPECT_TRUE(shoot(view, "keys-dual-" + f, scale));
    s.tap(p.dualModeButton());
    ArpSubviewController& arp = s.arp();
    arp.toggleValueFrom(arp.control(0));
    arp.toggleValueFrom(arp.control(10));
    for (int scale : {1, 2}) EXPECT_TRUE(shoot(view, "keys-arp-" + f, scale));
  }
}

}  // namespace
