// The arpeggiator panel: its bindings as a table, the set-up of its slots, tap tempo, and what a
// change of the switch or the transposition does to the keyboards, from any kind of control.

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "app/screens/keys/ArpPanelBindings.h"
#include "app/screens/keys/KeysTestKit.h"
#include "app/screens/keys/TapTempo.h"
#include "engine/perform/ArpParams.h"
#include "ui/controls/FenzDigiControl.h"
#include "ui/controls/FenzDigiToggle.h"
#include "ui/support/FakeParameterRack.h"
#include "ui/support/FakeUiClock.h"
#include "ui/support/Families.h"

namespace {

using namespace fenz;
using fenz::test::KeysScreen;
using ui::DeviceFamily;


// The panel's slots in the order it shows them; the beat and the tempo, and the length and the
// octave range, stand the other way round from the group's order.
const struct {
  int slot;
  const char* param;
  int steps;
} kExpectedBindings[] = {
    {0, "ArpOn", 2},         {1, "ArpAlgo", 10},  {2, "ArpBeat", 5},       {3, "ArpBpm", 281},
    {4, "ArpRelLength", 10}, {5, "ArpOct", 6},    {6, "ArpSwing", 10},     {7, "ArpPattern", 10},
    {8, "ArpHumanize", 6},   {9, "ArpRepeat", 4}, {10, "ArpTranspose", 3},
};

TEST(ArpPanelBindings, TheTableNamesTheParameterOfEachSlot) {
  ASSERT_EQ(std::size(kExpectedBindings), keys::kArpPanelBindings.size());
  for (size_t k = 0; k < keys::kArpPanelBindings.size(); ++k) {
    const keys::ArpSlotBinding& b = keys::kArpPanelBindings[k];
    EXPECT_EQ(b.slot, kExpectedBindings[k].slot);
    ASSERT_GE(b.param, 0);
    ASSERT_LT(b.param, kArpNumParams);
    EXPECT_STREQ(kArpParamSpecs[b.param].name, kExpectedBindings[k].param) << "slot " << b.slot;
  }
}

class ArpPanel : public testing::TestWithParam<DeviceFamily> {
 protected:
  ArpPanel() : s(GetParam()) { EXPECT_TRUE(s.started); }
  KeysScreen s;
};

TEST_P(ArpPanel, EachSlotEditsItsParameterOfTheCurrentInstrument) {
  ArpSubviewController& arp = s.arp();
  for (const auto& b : kExpectedBindings) {
    SCOPED_TRACE(b.param);
    FenzControl* c = arp.control(b.slot);
    ASSERT_NE(c, nullptr);
    EXPECT_STREQ(c->title(), b.param) << "the rack's label of the parameter in group 2";
    EXPECT_TRUE(c->discreteSteps());
    EXPECT_EQ(c->numSteps(), b.steps);
  }
  EXPECT_EQ(arp.control(11), nullptr);
  EXPECT_EQ(arp.paramIdx(11), -1);
  // The controls show the parameters' values as their display functions word them.
  s.rack().setParamIdx(kArpBpm, kArpGroup, (100.0f - 40.0f) / 280.0f, 0);
  s.rack().setParamIdx(kArpBeat, kArpGroup, 0.25f, 0);
  s.keys().updateController();
  auto* tempo = dynamic_cast<FenzDigiControl*>(arp.control(3));
  ASSERT_NE(tempo, nullptr);
  EXPECT_EQ(tempo->digiLabel()->digiTitleString(), "100/m\n(Tap)");
  auto* beat = dynamic_cast<FenzDigiToggle*>(arp.control(2));
  ASSERT_NE(beat, nullptr);
  EXPECT_EQ(beat->button()->digiTitleString(), "1/16");
  // A step of the length's toggle moves group 2's parameter 5.
  const float length = s.rack().getParamIdx(kArpRelLength, kArpGroup, 0);
  arp.toggleValueFrom(arp.control(4));
  EXPECT_FLOAT_EQ(s.rack().getParamIdx(kArpRelLength, kArpGroup, 0), length + 1.0f / 9.0f);
}

TEST_P(ArpPanel, TheSwitchIsDarkTheTempoTapsAndExitLeads) {
  ArpSubviewController& arp = s.arp();
  auto* on = dynamic_cast<FenzDigiToggle*>(arp.control(0));
  ASSERT_NE(on, nullptr);
  EXPECT_TRUE(on->button()->dark());
  auto* tempo = dynamic_cast<FenzDigiControl*>(arp.control(3));
  ASSERT_NE(tempo, nullptr);
  EXPECT_EQ(tempo->tapTarget(), &arp);
  ASSERT_NE(arp.exitButton(), nullptr);
  EXPECT_EQ(arp.exitButton()->digiTitleString(), "Exit");
  EXPECT_TRUE(arp.exitButton()->dark());
  // The tempo's "+" repeats while held.
  fenz::test::FakeUiClock clock;
  const float before = s.rack().getParamIdx(kArpBpm, kArpGroup, 0);
  tempo->incAction();
  clock.advance(0.5 + 0.02 * 10);
  tempo->incActionEnd();
  const int steps = static_cast<int>(std::lround((s.rack().getParamIdx(kArpBpm, kArpGroup, 0) - before) * 280.0f));
  EXPECT_GE(steps, 10);
  EXPECT_EQ(tempo->digiLabel()->digiTitleString().toStdString(),
            std::to_string(static_cast<int>(s.rack().getParamIdx(kArpBpm, kArpGroup, 0) * 280.0f + 40.0f + 0.5f)) +
                "/m\n(Tap)");
}

// Turning the transposition on while the second keyboard holds C2 and E2: the transposing
// keyboard comes into play, presses C2 itself and shows what the second keyboard shows; the strip
// follows it. The same from the switch's and the stepper's ways of changing the value.
class ArpTranspose : public testing::TestWithParam<DeviceFamily> {};

TEST_P(ArpTranspose, TransposeOnHandsTheChordsLowestKeyToThePlayingKeyboard) {
  const int kC2 = 36, kE2 = 40;
  enum class Path { kToggle, kSwitch, kStepper };
  for (Path path : {Path::kToggle, Path::kSwitch, Path::kStepper}) {
    SCOPED_TRACE(static_cast<int>(path));
    KeysScreen app(GetParam());
    ASSERT_TRUE(app.started);
    MainViewController& main = app.main();
    ArpSubviewController& arp = app.arp();
    OverviewButton* strip = app.panel().octOverviewButton();
    KeyboardView* perf = main.perfKeysView();
    KeyboardView* trans = main.transKeysView();
    auto change = [&](int slot, float to) {
      FenzControl* c = arp.control(slot);
      switch (path) {
        case Path::kToggle:
          arp.toggleValueFrom(c);
          break;
        case Path::kSwitch:
          arp.setValue(to, c);
          break;
        case Path::kStepper:
          arp.incValueFrom(c);
          break;
      }
    };
    change(0, 1.0f);  // the arpeggiator on: the keyboards hold for it
    EXPECT_TRUE(arpSwitchIsOn(app.rack().getParamIdx(kArpOn, kArpGroup, 0)));
    EXPECT_TRUE(perf->isHold());
    EXPECT_EQ(main.keysView(), perf);
    perf->pressKey(kE2, kSourceScreen);
    perf->pressKey(kC2, kSourceScreen);
    trans->setVirtualCenter(trans->model().dims().minVirtualCenterX);
    perf->setVirtualCenter(perf->model().dims().maxVirtualCenterX - perf->model().dims().octaveWidth);

    change(10, 0.5f);  // chromatic transposition
    ASSERT_TRUE(arpIsTransposing(app.rack().getParamIdx(kArpOn, kArpGroup, 0),
                                 app.rack().getParamIdx(kArpTranspose, kArpGroup, 0)));
    EXPECT_EQ(main.keysView(), trans);
    EXPECT_EQ(main.dualKeysView(), perf);
    EXPECT_TRUE(trans->isKeyDownFrom(kC2, kSourceReplay));
    EXPECT_FALSE(trans->isKeyDown(kE2));
    EXPECT_TRUE(app.rack().isKeyOn(kC2, main.getPerformerIdxForKeyboardView(trans)));
    EXPECT_FLOAT_EQ(trans->getVirtualCenter(), perf->getVirtualCenter());
    EXPECT_EQ(trans->listener(), strip) << "the strip went with the playing position";
    EXPECT_EQ(perf->listener(), nullptr);
    EXPECT_TRUE(perf->isKeyDown(kC2) && perf->isKeyDown(kE2)) << "the chord stays held for the arpeggio";

    // The transposition off again brings the performer keyboard back.
    if (path == Path::kStepper) {
      arp.decValueFrom(arp.control(10));
    } else {
      change(10, 0.0f);
      if (path == Path::kToggle) change(10, 0.0f);  // chromatic, diatonic, off
    }
    EXPECT_EQ(app.rack().getParamIdx(kArpTranspose, kArpGroup, 0), 0.0f);
    EXPECT_EQ(main.keysView(), perf);
    EXPECT_EQ(perf->listener(), strip);
  }
}

TEST_P(ArpPanel, TheSwitchFromAnyControlLetsTheKeyboardsGoWhenItGoesOff) {
  ArpSubviewController& arp = s.arp();
  KeyboardView* perf = s.main().perfKeysView();
  arp.setValue(1.0f, arp.control(0));
  EXPECT_TRUE(perf->isHold());
  arp.decValueFrom(arp.control(0));
  EXPECT_FALSE(arpSwitchIsOn(s.rack().getParamIdx(kArpOn, kArpGroup, 0)));
  EXPECT_FALSE(perf->isHold()) << "the keyboards play as set again";
}

INSTANTIATE_TEST_SUITE_P(BothFamilies, ArpPanel, testing::Values(DeviceFamily::kPhone, DeviceFamily::kTablet),
                         test::familyName);
INSTANTIATE_TEST_SUITE_P(BothFamilies, ArpTranspose, testing::Values(DeviceFamily::kPhone, DeviceFamily::kTablet),
                         test::familyName);

// ---------------------------------------------------------------- tap tempo

TEST(TapTempo, EachTapMovesTheTempoHalfwayTowardsTheTappedRate) {
  const float from100 = (100.0f - 40.0f) / 280.0f;
  const struct {
    const char* name;
    float start;                 // the tempo parameter before the first tap
    std::vector<double> taps;    // seconds
    std::vector<float> results;  // the tempo after each tap; 0: the tap only armed
  } cases[] = {
      {"three taps half a second apart from 100", from100, {10.0, 10.5, 11.0}, {0, 110, 115}},
      {"two taps a tenth apart clamp to 320", from100, {10.0, 10.1}, {0, 320}},
      {"three seconds apart re-arm", from100, {10.0, 13.0, 16.0}, {0, 0, 0}},
      {"a pause arms again from the tempo", from100, {10.0, 10.5, 13.5, 14.0}, {0, 110, 0, 115}},
      {"slow taps at the bottom clamp to 40", 0.0f, {10.0, 12.0}, {0, 40}},
      {"the same instant twice arms", from100, {10.0, 10.0, 10.5}, {0, 0, 110}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    keys::TapTempo state;
    float param = c.start;
    for (size_t k = 0; k < c.taps.size(); ++k) {
      const std::optional<float> set = keys::tapAt(state, c.taps[k], param);
      if (c.results[k] == 0) {
        EXPECT_FALSE(set.has_value()) << "tap " << k;
        continue;
      }
      ASSERT_TRUE(set.has_value()) << "tap " << k;
      EXPECT_FLOAT_EQ(*set, (c.results[k] - 40.0f) / 280.0f) << "tap " << k;
      param = *set;
    }
  }
}

// Through the panel: taps on the tempo's value set group 2's tempo of the current instrument.
TEST(TapTempo, TapsOnTheTemposValueSetTheArpeggiatorsTempo) {
  test::FakeParameterRack rack;
  for (int p = 0; p < kArpNumParams; ++p) rack.steps[{p, kArpGroup}] = kArpParamSpecs[p].steps;
  rack.value(kArpBpm, kArpGroup) = (100.0f - 40.0f) / 280.0f;
  ArpSubviewController arp;
  arp.setRack(&rack);
  arp.view();
  auto* tempo = dynamic_cast<FenzDigiControl*>(arp.control(3));
  ASSERT_NE(tempo, nullptr);
  EXPECT_EQ(arp.tapTempo().lastTap, -1.0);
  rack.clearCalls();
  using fenz::test::touchAt;
  const QPointF onValue(tempo->width() / 2.0, tempo->height() / 2.0);
  for (double t : {20.0, 20.5}) tempo->touchesBegan(touchAt(ui::TouchPhase::kBegan, onValue, t));
  ASSERT_EQ(rack.calls, std::vector<std::string>{"set 2/2/0 = 0.25"});
  EXPECT_FLOAT_EQ(rack.value(kArpBpm, kArpGroup), (110.0f - 40.0f) / 280.0f);
  arp.tapAt(21.0);
  EXPECT_FLOAT_EQ(rack.value(kArpBpm, kArpGroup), (115.0f - 40.0f) / 280.0f);
  EXPECT_EQ(arp.tapTempo().lastTap, 21.0);
}

}  // namespace
