// Pictures of the sound editor for people to look at: the whole main screen with each page shown,
// on both families at 1x and 2x, into the build folder's screenshots/app; and the interface-only
// pages on their own, their slots bound for the picture. The only check is that nothing came out
// blank.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QTest>
#include <functional>
#include <string>
#include <tuple>

#include "app/screens/editor/EditViewController.h"
#include "app/screens/editor/pages/EnvSettingsViewController.h"
#include "app/screens/editor/pages/FilterViewController2.h"
#include "app/screens/editor/pages/ModViewController4.h"
#include "app/screens/editor/pages/OscViewController2.h"
#include "app/support/AppHarness.h"
#include "ui/lcd/DigiColor.h"
#include "ui/page/InstrumentDelegate.h"
#include "ui/support/FakeParameterRack.h"
#include "ui/support/Screenshots.h"

namespace {

using namespace fenz;
using ui::DeviceFamily;

class EditorGallery : public testing::TestWithParam<std::tuple<DeviceFamily, int>> {
 protected:
  DeviceFamily family() const { return std::get<0>(GetParam()); }
  int scale() const { return std::get<1>(GetParam()); }

  // Without the window's own ground: a page standing alone would paint the default one.
  void shoot(QWidget& w, const std::string& name, const QColor& ground) {
    test::shoot(w, "editor-" + name, family(), scale(), ground, QWidget::DrawChildren);
  }
};

TEST_P(EditorGallery, EveryPageInTheMainScreen) {
  test::AppHarness app(family());
  registerBuiltScreens();  // the whole main screen as the program shows it
  ASSERT_TRUE(app.start());
  MainViewController& main = app.main();
  auto& first = *dynamic_cast<EditViewController*>(main.screen(ScreenSlot::kEdit));
  auto press = [&](EditViewController& e, EditorPage p) { QTest::mouseClick(e.button(p), Qt::LeftButton); };
  const QColor ground = DigiColor::backgroundColor();
  if (family() == DeviceFamily::kPhone) {
    main.showEditView(nullptr);
    const std::pair<const char*, std::function<void()>> pages[] = {
        {"osc1", [&] { press(first, EditorPage::kOsc); }},
        {"filter1", [&] { press(first, EditorPage::kFilter); }},
        {"amp", [&] { press(first, EditorPage::kAmp); }},
        {"effect1", [&] { press(first, EditorPage::kAmp); }},
        {"effect2", [&] { press(first, EditorPage::kAmp); }},
        {"mod1", [&] { press(first, EditorPage::kMod); }},
        {"mod2", [&] { press(first, EditorPage::kMod); }},
        {"mod3", [&] { press(first, EditorPage::kMod); }},
        {"save", [&] { QTest::mouseClick(first.saveButton(), Qt::LeftButton); }},
    };
    for (const auto& [name, show] : pages) {
      show();
      shoot(*main.view(), name, ground);
    }
    return;
  }
  // The tablet: the first editor's pages, and with Amp/Eff, Lfo and Env the second editor's.
  const std::pair<const char*, std::function<void()>> pages[] = {
      {"osc1", [&] { press(first, EditorPage::kOsc); }},
      {"filter1", [&] { press(first, EditorPage::kFilter); }},
      {"effect1-effect2", [&] { press(first, EditorPage::kAmp); }},
      {"mod1-mod2", [&] { press(first, EditorPage::kLfo); }},
      {"env-mod3", [&] { press(first, EditorPage::kEnv); }},
      {"save", [&] { main.showSaveView(nullptr); }},
  };
  for (const auto& [name, show] : pages) {
    show();
    shoot(*main.view(), name, ground);
  }
}

// The current instrument for the standalone pages.
struct FakeMain : KVZViewController, InstrumentDelegate {
  int getInstrument() override { return 0; }
};

TEST_P(EditorGallery, TheInterfaceOnlyPages) {
  ui::setDeviceFamily(family());
  test::FakeParameterRack rack;
  FakeMain main;
  const int params[] = {15, 16, 19, 20, 21, 22, 23, 24, 17, 13};
  auto bindAndShoot = [&](ElementViewController& page, const char* name, int count, const QColor& ground) {
    page.setRack(&rack);
    page.setMainViewController(&main);
    page.view();
    for (int c = 0; c < count; ++c) {
      page.setControlIdx(c, params[c], 0, -1);
      rack.value(params[c], 0, 0) = 0.1f * static_cast<float>(c);
    }
    page.updateGuiFromParams();
    shoot(*page.view(), name, ground);
  };
  const QColor night(33, 36, 70);
  OscViewController2 osc2;
  bindAndShoot(osc2, "osc2", 10, night);
  FilterViewController2 filter2;
  bindAndShoot(filter2, "filter2", 10, night);
  ModViewController4 mod4;
  bindAndShoot(mod4, "mod4", 10, night);
  EnvSettingsViewController envSettings;
  bindAndShoot(envSettings, "envsettings", 4, DigiColor::backgroundColor());
  ui::setDeviceFamily(DeviceFamily::kTablet);
}

INSTANTIATE_TEST_SUITE_P(BothFamiliesAtTwoScales, EditorGallery,
                         testing::Combine(testing::Values(DeviceFamily::kPhone, DeviceFamily::kTablet),
                                          testing::Values(1, 2)),
                         [](const testing::TestParamInfo<std::tuple<DeviceFamily, int>>& i) {
                           return std::string(std::get<0>(i.param) == DeviceFamily::kPhone ? "Phone" : "Tablet") +
                                  std::to_string(std::get<1>(i.param)) + "x";
                         });

}  // namespace
