// The tape screen in the whole program: where its panels stand and what their controls are bound
// to, the click's modes and tap tempo, the recorder's timers on both device classes, and the shell's
// calls that reach it (the menu, the accessory's controls 81 and 82).
#include <gtest/gtest.h>

#include "media/tape/TapeTestKit.h"
#include "ui/controls/FenzDigiControl.h"
#include "ui/controls/FenzDigiSlider.h"

namespace {

using namespace fenz;
using fenz::test::TapeRig;
using fenz::test::TapeRigOptions;
using ui::DeviceFamily;

class TapeScreen : public testing::TestWithParam<DeviceFamily> {};

TEST_P(TapeScreen, ItsPanelsTheirTitlesAndTheirBindings) {
  TapeRig rig({GetParam()});
  ASSERT_TRUE(rig.started);
  const bool phone = GetParam() == DeviceFamily::kPhone;
  MainViewController& main = rig.main();
  EXPECT_TRUE(main.menuButton(MenuRole::kTape)->isEnabled()) << "the tape screen is built";
  ASSERT_EQ(main.lastViewController(), main.screen(ScreenSlot::kTape));

  TapeSubviewController& tape = rig.panel();
  EXPECT_EQ(rig.tape().lastSubviewController(), &tape);
  EXPECT_EQ(tape.view()->parentWidget(), rig.tape().view());
  EXPECT_EQ(tape.view()->x(), phone ? 140 : 0);
  struct Title {
    DigiButton* button;
    const char* title;
  } titles[] = {{tape.recButton(), "Rec."},    {tape.playButton(), "Play"}, {tape.cycleButton(), "Loop"},
                {tape.clickButton(), "Click"}, {tape.saveButton(), "Save"}, {tape.mediaButton(), "Files"},
                {tape.waveButton(), "Wave"},   {tape.midiButton(), "MIDI"}, {tape.volLabel(), "Vol"}};
  for (const Title& t : titles) {
    ASSERT_NE(t.button, nullptr) << t.title;
    EXPECT_STREQ(t.button->digiTitle(), t.title);
  }
  EXPECT_FALSE(tape.volLabel()->hasFrame());
  EXPECT_TRUE(tape.volLabel()->centered());
  EXPECT_TRUE(tape.waveButton()->dark()) << "WAVE mode first";
  EXPECT_FALSE(tape.midiButton()->dark());
  // The volume: parameter 0 of group 1 of the tape player.
  EXPECT_EQ(tape.paramIdx(TapeSubviewController::kVolumeSlot), 0);
  EXPECT_EQ(tape.paramGroupIdx(TapeSubviewController::kVolumeSlot), 1);
  EXPECT_EQ(tape.getInstrument(TapeSubviewController::kVolumeSlot), AudioManager::kPlaybackInstrumentIdx);
  ASSERT_NE(tape.recView(), nullptr);

  // The click panel stands where the family puts it, bound to the click instrument.
  rig.tap(tape.clickButton());
  ClickSubviewController& click = *rig.tape().clickSubviewController();
  EXPECT_EQ(rig.tape().lastSubviewController(), &click);
  EXPECT_EQ(tape.view()->parentWidget(), nullptr);
  EXPECT_EQ(click.view()->pos(), phone ? QPoint(140, 0) : QPoint(80, 35));
  const int bindings[][3] = {{ClickSubviewController::kVolumeSlot, 0, 1},
                             {ClickSubviewController::kPatternSlot, 1, 2},
                             {ClickSubviewController::kTempoSlot, 0, 2}};
  for (const auto& s : bindings) {
    EXPECT_EQ(click.paramIdx(s[0]), s[1]);
    EXPECT_EQ(click.paramGroupIdx(s[0]), s[2]);
    EXPECT_EQ(click.getInstrument(s[0]), AudioManager::kClickInstrumentIdx);
  }
  auto* tempo = dynamic_cast<FenzDigiControl*>(click.control(ClickSubviewController::kTempoSlot));
  ASSERT_NE(tempo, nullptr);
  EXPECT_EQ(tempo->tapTarget(), &click);
  EXPECT_STREQ(click.volLabel()->digiTitle(), "Vol");
  EXPECT_FALSE(click.volLabel()->hasFrame());
  EXPECT_EQ(tempo->digiLabel()->digiTitleString(), QString("120/m\n(Tap)"));

  // The menu button always brings the tape panel back, at its place.
  main.showTapeView(nullptr);
  EXPECT_EQ(rig.tape().lastSubviewController(), &tape);
  EXPECT_EQ(click.view()->parentWidget(), nullptr);
  EXPECT_EQ(tape.view()->x(), phone ? 140 : 0);
  // So does the click panel's Exit.
  rig.clickPanel();
  rig.tap(click.exitButton());
  EXPECT_EQ(rig.tape().lastSubviewController(), &tape);
}

TEST_P(TapeScreen, TheClickModesAndTapTempo) {
  TapeRig rig({GetParam()});
  ASSERT_TRUE(rig.started);
  ClickSubviewController& click = rig.clickPanel();
  AudioManager& m = rig.manager();
  EXPECT_STREQ(click.modeButton()->digiTitle(), "Off");
  struct Step {
    int mode;
    const char* title;
    bool running;
  } steps[] = {{1, "On", true}, {2, "Rec", false}, {0, "Off", false}, {1, "On", true}};
  for (const Step& s : steps) {
    rig.tap(click.modeButton());
    EXPECT_EQ(m.getClickMode(), s.mode);
    EXPECT_STREQ(click.modeButton()->digiTitle(), s.title);
    EXPECT_EQ(m.inClick(), s.running) << s.title;
  }
  // In mode 2 the click runs exactly while a take records.
  rig.tap(click.modeButton());
  ASSERT_EQ(m.getClickMode(), 2);
  rig.tap(click.exitButton());
  TapeSubviewController& tape = rig.panel();
  EXPECT_FALSE(m.inClick());
  rig.tap(tape.recButton());
  EXPECT_TRUE(m.inClick());
  rig.playPhrase({60});
  rig.tap(tape.recButton());
  EXPECT_FALSE(m.inClick());
  rig.clickPanel();

  // Taps 0.5 s apart from 120 bpm give 120; a pause longer than 60/28 s starts again from the tempo.
  const float at120 = rig.rack().getParamIdx(0, 2, 1);
  click.tapAt(10.0);
  click.tapAt(10.5);
  click.tapAt(11.0);
  EXPECT_NEAR(rig.rack().getParamIdx(0, 2, 1), at120, 1e-6f);
  click.tapAt(11.25);  // 240 a minute: halfway, 180
  EXPECT_NEAR(rig.rack().getParamIdx(0, 2, 1) * 280.0f + 40.0f, 180.0f, 0.01f);
  auto* tempo = dynamic_cast<FenzDigiControl*>(click.control(ClickSubviewController::kTempoSlot));
  EXPECT_EQ(tempo->digiLabel()->digiTitleString(), QString("180/m\n(Tap)")) << "the stepper shows the new tempo";
  click.tapAt(14.0);  // a pause: arms again
  click.tapAt(14.1);  // 600 a minute, halfway from 180: 390, clamped
  EXPECT_NEAR(rig.rack().getParamIdx(0, 2, 1), 1.0f, 1e-6f);
  m.setClickMode(0);
}

// The record timer and the playback timer repeat every 0.1 s and 0.025 s, below 600 MHz every
// 0.5 s and 0.05 s.
TEST_P(TapeScreen, TheTimersOfBothDeviceClasses) {
  struct Machine {
    uint64_t mhz;
    double record, playback;
  } machines[] = {{2400, 0.1, 0.025}, {500, 0.5, 0.05}};
  for (const Machine& mc : machines) {
    SCOPED_TRACE(mc.mhz);
    TapeRig rig({GetParam(), mc.mhz});
    ASSERT_TRUE(rig.started);
    TapeSubviewController& tape = rig.panel();
    RecView* view = tape.recView();
    tape.record(nullptr);
    rig.playPhrase({60}, 44100);
    rig.wait(mc.record * 0.9);
    EXPECT_EQ(view->progressBarRect().width(), 0.0) << "no tick yet";
    rig.wait(mc.record * 0.2);
    EXPECT_GT(view->progressBarRect().width(), 0.0) << "the record timer ticked";
    tape.record(nullptr);
    tape.play(nullptr);
    rig.render(4096);
    rig.wait(mc.playback * 0.9);
    EXPECT_EQ(view->linePos(), -1);
    rig.wait(mc.playback * 0.2);
    EXPECT_GE(view->linePos(), 0) << "the playback timer ticked";
    tape.play(nullptr);
  }
}

// The accessory's controls 81 and 82 show the tape screen and run its Rec. and Play.
TEST_P(TapeScreen, TheAccessorysRecordAndPlayControls) {
  TapeRig rig({GetParam()});
  ASSERT_TRUE(rig.started);
  rig.main().showPerformView(nullptr);
  FenzSynthAppDelegate& delegate = *rig.app.delegate;
  ASSERT_TRUE(delegate.wantsAccessoryController(81, 127, true, 0));
  EXPECT_EQ(rig.main().lastViewController(), rig.main().screen(ScreenSlot::kTape));
  TapeSubviewController& tape = rig.panel();
  EXPECT_TRUE(tape.isRecording());
  EXPECT_TRUE(rig.manager().isRecording());
  EXPECT_STREQ(tape.recButton()->digiTitle(), "Stop");
  rig.playPhrase({62, 65});
  ASSERT_TRUE(delegate.wantsAccessoryController(82, 127, true, 0)) << "Play ends the take and plays it";
  EXPECT_FALSE(tape.isRecording());
  EXPECT_TRUE(tape.inPlayback());
  EXPECT_STREQ(tape.playButton()->digiTitle(), "Stop");
  EXPECT_TRUE(tape.playButton()->dark());
  ASSERT_TRUE(delegate.wantsAccessoryController(82, 127, true, 0));
  EXPECT_FALSE(tape.inPlayback());
  EXPECT_STREQ(tape.playButton()->digiTitle(), "Play");
}

INSTANTIATE_TEST_SUITE_P(Families, TapeScreen, testing::Values(DeviceFamily::kPhone, DeviceFamily::kTablet),
                         [](const auto& info) { return info.param == DeviceFamily::kPhone ? "Phone" : "Tablet"; });

}  // namespace
