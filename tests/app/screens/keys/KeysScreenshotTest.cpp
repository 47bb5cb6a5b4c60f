// Pictures of the keys screen with each of its panels, in the whole program's window of each
// family at 1x and 2x (screenshots/app), for people to look at: the keys panel as it starts and
// with hold, lock and a play mode changed, with the second keyboard, the arpeggiator panel with the arpeggiator on.

#include <gtest/gtest.h>

#include "app/screens/keys/KeysTestKit.h"
#include "engine/perform/ArpParams.h"
#include "ui/support/Screenshots.h"

namespace {

using namespace fenz;
using fenz::test::KeysScreen;
using ui::DeviceFamily;

TEST(KeysScreenshots, EachPanelOnBothFamilies) {
  for (DeviceFamily family : {DeviceFamily::kPhone, DeviceFamily::kTablet}) {
    KeysScreen s(family);
    ASSERT_TRUE(s.started);
    QWidget* view = s.main().view();
    // The main view at 1x and 2x, each checked for not being blank.
    auto shoot = [&](const std::string& name) {
      for (int scale : {1, 2}) test::shoot(*view, name, family, scale, Qt::black);
    };
    shoot("keys-panel");
    KeysSubviewController& p = s.panel();
    for (QAbstractButton* b : {p.holdButton(), p.lockButton(), p.legatoButton(), p.legatoButton()}) s.tap(b);
    s.main().keysView()->scrollOctInc();
    shoot("keys-panel-changed");
    s.tap(p.dualModeButton());
    shoot("keys-dual");
    s.tap(p.dualModeButton());
    ArpSubviewController& arp = s.arp();
    arp.toggleValueFrom(arp.control(0));
    arp.toggleValueFrom(arp.control(10));
    shoot("keys-arp");
  }
}

}  // namespace
