// The settings screen in the whole application: reached from the Sys button on both families,
// reading and changing the default sound through the real rack, its confirmed choices rebinding
// the perform screen and the MIDI mapping, the MIDI channel reaching every handler, and
// photographed, page by page, for people to look at.
#include <gtest/gtest.h>

#include <QTest>
#include <functional>
#include <string>

#include "app/screens/perform/PerformViewController.h"
#include "app/screens/perform/XYView.h"
#include "app/screens/perform/XYViewController.h"
#include "app/screens/settings/SettingsViewController.h"
#include "app/screens/settings/pages/MidiSettingsViewController.h"
#include "app/screens/settings/pages/PerfSettingsViewController.h"
#include "app/screens/settings/pages/PitchSettingsViewController.h"
#include "app/screens/settings/pages/WheelsSettingsViewController.h"
#include "app/screens/settings/pages/XYSettingsViewController.h"
#include "app/support/AppHarness.h"
#include "engine/core/AudioEvent.h"
#include "engine/synth/voice/FZSynthParams.h"
#include "midi/MidiTestKit.h"
#include "midi/system/CoreMidiHandler.h"
#include "ui/kvz/KVZForms.h"
#include "ui/lcd/DigiColor.h"
#include "ui/support/Screenshots.h"
#include "ui/views/MainView.h"

namespace {

using namespace fenz;
using fenz::test::AppHarness;
using ui::DeviceFamily;

void click(QAbstractButton* b) {
  // A null button fails the test, but the assertion leaves only this function, so the caller
  // carries on.
  ASSERT_NE(b, nullptr);
  QTest::mouseClick(b, Qt::LeftButton, {}, b->rect().center() - QPoint(5, 5));
}

// A missing button and a button without a title both read as "(none)", so a comparison fails with
// a readable text instead of using a null pointer.
std::string title(const DigiButton* b) {
  return b && b->digiTitle() ? b->digiTitle() : "(none)";
}

// Chooses an item in the open picker: its page, its button, OK.
void pick(ItemSelectViewController& picker, int item) {
  // A picker page holds 12 items in rows of 4. Item 17 is on page 1, where it is number 5: row 5 /
  // 4 = 1, column 17 % 4 = 1, all counted from 0.
  click(picker.pageButton(item / 12));
  click(picker.itemButton(item % 12 / 4, item % 4));
  click(picker.okButton());
}

class SettingsApp : public testing::TestWithParam<DeviceFamily> {
 protected:
  void SetUp() override {
    app_ = std::make_unique<AppHarness>(GetParam());
    registerBuiltScreens();
    ASSERT_TRUE(app_->start());
  }
  void TearDown() override {
    app_.reset();
    // The mapping is static and outlives the application, so the choices one test confirmed would
    // otherwise carry over into the next.
    MidiHandler::initializeMappings();
  }
  bool phone() const { return GetParam() == DeviceFamily::kPhone; }
  MainViewController& main() { return app_->main(); }
  AudioRack& rack() { return app_->rack(); }
  // The screen, as the Sys button shows it.
  SettingsViewController* settings() {
    click(main().menuButton(MenuRole::kSettings));
    return dynamic_cast<SettingsViewController*>(main().lastViewController());
  }
  template <class Page>
  Page* page(SettingsViewController& s, int menu) {
    // Menu buttons count from 1: pitch, performance, wheels, X/Y, MIDI. The result is null if the
    // page shown is not of the type asked for.
    click(s.menuButton(menu));
    return dynamic_cast<Page*>(s.lastViewController());
  }
  // On the phone this leaves the settings screen, so pages are to be used before it is called.
  PerformViewController* perform() {
    if (phone()) main().showPerformView(nullptr);
    return dynamic_cast<PerformViewController*>(main().screen(ScreenSlot::kPerform));
  }

  std::unique_ptr<AppHarness> app_;
};

TEST_P(SettingsApp, TheSysButtonShowsTheScreenWithThePitchPage) {
  QAbstractButton* sys = main().menuButton(MenuRole::kSettings);
  ASSERT_NE(sys, nullptr);
  EXPECT_TRUE(sys->isEnabled());
  SettingsViewController* s = settings();
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(main().screen(ScreenSlot::kSettings), s);
  EXPECT_TRUE(sys->property("lit").toBool());
  QWidget* v = s->view();
  EXPECT_EQ(v->parentWidget(), main().view());
  if (phone()) {
    EXPECT_EQ(v->geometry(), QRect(0, 40, 480, 200));
    // Each family has its own background picture, and its name tells which one was loaded.
    EXPECT_TRUE(main().mainView()->backImage().path(1).endsWith("back_digi.png"));
    EXPECT_EQ(main().keysView()->geometry().top(), 240) << "the 80-point keyboard under it";
  } else {
    EXPECT_EQ(v->geometry(), QRect(528, 50, 496, 200));
    EXPECT_TRUE(static_cast<MainView*>(v)->backImage().path(1).endsWith("back_digi-iPad.png"));
  }
  // The default sound, read through the real rack.
  PitchSettingsViewController* pitch = s->pitchViewController();
  ASSERT_NE(pitch, nullptr);
  // The pitch page is up without any menu button having been pressed.
  EXPECT_EQ(s->lastViewController(), pitch);
  EXPECT_EQ(title(pitch->tuningLabel()), "Tuning 440 Hz");
  EXPECT_EQ(title(pitch->unisonoLabel()), "Unisono OFF");
  EXPECT_EQ(title(pitch->uniDetuneLabel()), "Detune 7");
  EXPECT_EQ(title(pitch->uniDelayLabel()), "Delay 4");
  EXPECT_EQ(title(pitch->uniPanLabel()), "Pan 8");
}

TEST_P(SettingsApp, TheDefaultSoundsDetuneStepsTo10AndTheTuningReachesTheEngine) {
  SettingsViewController* s = settings();
  ASSERT_NE(s, nullptr);
  PitchSettingsViewController* pitch = s->pitchViewController();
  QWidget* v = pitch->view();
  // The default is 7, so three clicks reach 10 and the fourth has to stay there, the top of the
  // range.
  for (int want : {8, 9, 10, 10}) {
    click(KVZOutlet<DigiButton>(v, "incUniDetuneButton"));
    EXPECT_EQ(title(pitch->uniDetuneLabel()), "Detune " + std::to_string(want));
    // The label shows ten times the stored value: "Detune 8" is 0.8 in the rack.
    EXPECT_EQ(rack().getParamIdx(fzsynth::kUnisonoDetune, 0, 0), static_cast<float>(want) / 10.0f);
  }
  click(KVZOutlet<DigiButton>(v, "incTuningButton"));
  // One click has to reach both the engine's static tuning and the stored setting.
  EXPECT_EQ(AudioEvent::masterTune440, 441.0f);
  EXPECT_EQ(app_->install.settings.integerForKey("Tuning 440", 0, 1000), 441);
  // Besides testing the way down, this puts the static tuning back to 440 for the tests that
  // follow.
  click(KVZOutlet<DigiButton>(v, "decTuningButton"));
  EXPECT_EQ(AudioEvent::masterTune440, 440.0f);
}

// A confirmed choice ends with the main screen's refresh: the perform screen drives the new
// targets (on the tablet at once, on the phone once it is shown again), and MIDI follows them.
TEST_P(SettingsApp, ConfirmedChoicesRebindThePerformScreenAndTheMapping) {
  SettingsViewController* s = settings();
  ASSERT_NE(s, nullptr);
  auto* perf = page<PerfSettingsViewController>(*s, 2);
  ASSERT_NE(perf, nullptr);
  // The page numbers its buttons from 1 while the perform screen counts its knobs from 0, so this
  // choice shows up below as paramIdx(0).
  click(perf->perfButton(1));
  // The picker's positions are not parameter numbers: item 17 stands for parameter 16 of group 0,
  // and item 41 further down for parameter 58.
  pick(*perf->itemSelectViewController(), 17);  // VcfResonance
  EXPECT_EQ(title(perf->perfButton(1)), "VcfResonance");
  auto* wheels = page<WheelsSettingsViewController>(*s, 3);
  click(wheels->wheelButton());
  pick(*wheels->itemSelectViewController(), 2);  // DelayMix
  // The choice is stored in the sound itself as a reference: group 1, parameter 7 gives 0.507.
  EXPECT_EQ(rack().getParamIdx(fzsynth::kWheelParam, 0, 0), 0.507f);
  auto* xy = page<XYSettingsViewController>(*s, 4);
  click(xy->yButton());
  pick(*xy->itemSelectViewController(), 41);  // Env1Release
  EXPECT_EQ(title(xy->yButton()), "Env1Release");

  // Incoming controllers now follow the choices: 14 belongs to the first knob, 1 to the modulation
  // wheel and 13 to the pad's y axis.
  EXPECT_EQ(MidiHandler::mappedParamIdx(14), 16);
  EXPECT_EQ(MidiHandler::mappedParamIdx(1), 7);
  EXPECT_EQ(MidiHandler::mappedGroupIdx(1), 1);
  EXPECT_EQ(MidiHandler::mappedParamIdx(13), 58);

  // Checked before anything else is shown: the confirmed choice alone must have rebound the
  // tablet's screen.
  if (!phone()) {
    auto* p = dynamic_cast<PerformViewController*>(main().screen(ScreenSlot::kPerform));
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->paramIdx(0), 16) << "the tablet's perform screen stands in view and rebinds at once";
    EXPECT_EQ(p->wheelTarget(), (AudioParamRef{1, 7}));
  }
  PerformViewController* p = perform();
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->paramIdx(0), 16);
  EXPECT_EQ(p->paramGroupIdx(0), 0);
  EXPECT_EQ(p->wheelTarget(), (AudioParamRef{1, 7}));
  // On the phone the X/Y screen has to be shown before it can be looked up with its new target;
  // this replaces the perform screen, whose checks are done by now.
  if (phone()) main().showXYView(nullptr);
  auto* xyScreen = dynamic_cast<XYViewController*>(main().screen(ScreenSlot::kXY));
  ASSERT_NE(xyScreen, nullptr);
  EXPECT_EQ(static_cast<XYView*>(xyScreen->view())->yTarget(), (AudioParamRef{0, 58}));
}

TEST_P(SettingsApp, TheMidiChannelReachesEveryHandler) {
  SettingsViewController* s = settings();
  ASSERT_NE(s, nullptr);
  auto* midi = page<MidiSettingsViewController>(*s, 5);
  ASSERT_NE(midi, nullptr);
  const std::vector<MidiHandler*> handlers = MidiHandler::getAllHandler();
  ASSERT_EQ(handlers.size(), 3u) << "system MIDI and the two accessories";
  // The selector starts at channel 1, so one step up gives 2, and the two steps down further below
  // pass 1 and end at omni.
  click(midi->channelSelect()->digiInc());
  EXPECT_EQ(title(midi->channelSelect()->digiLabel()), "Channel 2");
  for (MidiHandler* h : handlers) {
    EXPECT_EQ(h->activeChannel(), 2);
    EXPECT_FALSE(h->isOnmi());
  }
  // The system client's input on channel 1 is ignored, on channel 2 played.
  MidiHandler* system = CoreMidiHandler::sharedHandler();
  ASSERT_NE(system, nullptr);
  // The low half of the status byte is the channel counted from 0: 0x90 is a note on for channel
  // 1, 0x91 for channel 2.
  system->inputMessage(test::BytesMsg{0x90, 60, 100});
  EXPECT_FALSE(MidiHandler::isKeyOn(60, 0));
  system->inputMessage(test::BytesMsg{0x91, 60, 100});
  EXPECT_TRUE(MidiHandler::isKeyOn(60, 0));
  // Releases the key again, because the key states are static and shared by all handlers.
  system->inputMessage(test::BytesMsg{0x81, 60, 0});
  // Down to omni: every channel again.
  click(midi->channelSelect()->digiDec());
  click(midi->channelSelect()->digiDec());
  EXPECT_EQ(title(midi->channelSelect()->digiLabel()), "Omni");
  for (MidiHandler* h : handlers) EXPECT_TRUE(h->isOnmi());
  // Channel 6, which was never chosen, so only omni lets it through. Key 62 instead of 60 keeps
  // the earlier note from answering for it.
  system->inputMessage(test::BytesMsg{0x95, 62, 100});
  EXPECT_TRUE(MidiHandler::isKeyOn(62, 0));
  system->inputMessage(test::BytesMsg{0x85, 62, 0});
}

INSTANTIATE_TEST_SUITE_P(Families, SettingsApp, testing::Values(DeviceFamily::kTablet, DeviceFamily::kPhone),
                         [](const auto& info) { return info.param == DeviceFamily::kPhone ? "Phone" : "Tablet"; });

// ---------------------------------------------------------------- pictures

class SettingsGallery : public testing::TestWithParam<DeviceFamily> {
 protected:
  void shoot(QWidget& w, const std::string& name) {
    for (int scale : {1, 2})
      fenz::test::shoot(w, "settings-" + name, GetParam(), scale, DigiColor::backgroundColor(), QWidget::DrawChildren);
  }
};

// Every page in the main screen as the program shows it, and a picker open.
TEST_P(SettingsGallery, EveryPageInTheMainScreen) {
  AppHarness app(GetParam());
  registerBuiltScreens();
  ASSERT_TRUE(app.start());
  MainViewController& main = app.main();
  click(main.menuButton(MenuRole::kSettings));
  auto* s = dynamic_cast<SettingsViewController*>(main.lastViewController());
  ASSERT_NE(s, nullptr);
  const char* names[] = {"pitch", "perf", "wheels", "xy", "midi"};
  // The names follow the order of the menu buttons, which count from 1, hence k - 1.
  for (int k = 1; k <= 5; ++k) {
    click(s->menuButton(k));
    shoot(*main.view(), names[k - 1]);
  }
  // The loop ended on the MIDI page, so the performance page is brought back before its picker is
  // opened. The picker is never confirmed, so no choice is made.
  click(s->menuButton(2));
  click(s->perfViewController()->perfButton(2));
  shoot(*main.view(), "perf-picker");
}

INSTANTIATE_TEST_SUITE_P(Families, SettingsGallery, testing::Values(DeviceFamily::kTablet, DeviceFamily::kPhone),
                         [](const auto& info) { return info.param == DeviceFamily::kPhone ? "Phone" : "Tablet"; });

}  // namespace
