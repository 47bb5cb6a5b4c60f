#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "app/screens/perform/PerformScreenTestKit.h"
#include "app/screens/perform/PerformViewController.h"
#include "ui/controls/FenzButton.h"
#include "ui/controls/FenzWheel.h"

namespace {

using fenz::test::PerformScreenTest;
using Calls = std::vector<std::string>;

class PerformTest : public PerformScreenTest {
 protected:
  // The screen as the main screen makes it: the view loaded on first use.
  std::unique_ptr<PerformViewController> makeScreen() {
    auto s = std::make_unique<PerformViewController>();
    s->setRack(&rack);
    s->view();
    return s;
  }
  // What the screen asked of the rack when control reported value.
  Calls report(PerformViewController& s, FenzControl* control, float value) {
    rack.clearCalls();
    s.setValue(value, control);
    return rack.calls;
  }
};

TEST_P(PerformTest, TheKnobsDriveTheirStoredTargetsAndControllers) {
  auto s = makeScreen();
  // The registered pairs and controllers; the tablet's knobs 5 to 8 send no MIDI.
  const Calls expected[] = {
      {"cc 15/0/0 = 0.30 #14 src 0"}, {"cc 55/0/0 = 0.30 #15 src 0"}, {"cc 58/0/0 = 0.30 #16 src 0"},
      {"cc 7/1/0 = 0.30 #17 src 0"},  {"set 71/0/0 = 0.30"},          {"set 72/0/0 = 0.30"},
      {"set 60/0/0 = 0.30"},          {"set 4/1/0 = 0.30"},
  };
  const int knobs = phone() ? 4 : 8;
  EXPECT_EQ(PerformViewController::knobCount(), knobs);
  for (int c = 0; c < 8; ++c) {
    SCOPED_TRACE(c);
    FenzControl* knob = s->control(c);
    if (c >= knobs) {
      EXPECT_EQ(knob, nullptr) << "the phone has four knobs";
      EXPECT_EQ(s->paramIdx(c), -1);
      continue;
    }
    ASSERT_NE(qobject_cast<FenzButton*>(knob), nullptr);
    EXPECT_EQ(knob->target(), s.get());
    ASSERT_NE(knob->title(), nullptr) << "bound when the view loads";
    EXPECT_EQ(report(*s, knob, 0.3f), expected[c]);
  }
  // The controller is the one stored when the knob turns.
  install.settings.setInteger("Perf2 Controller v2", 21);
  EXPECT_EQ(report(*s, s->control(1), 0.5f), Calls{"cc 55/0/0 = 0.50 #21 src 0"});
  // Reports from anything else do nothing.
  FenzButton stranger;
  EXPECT_TRUE(report(*s, &stranger, 0.5f).empty());
}

TEST_P(PerformTest, AStoredPairThatNamesNoParameterLeavesItsKnobUnbound) {
  auto s = makeScreen();
  ASSERT_NE(s->control(1)->title(), nullptr);
  install.settings.setInteger("Performance Parameter 2", 100);  // group 1 has 16 parameters
  install.settings.setInteger("Performance Group 2", 1);
  install.settings.setInteger("Performance Parameter 3", 16);  // (16, 1) lies just past the end
  install.settings.setInteger("Performance Group 3", 1);
  install.settings.setInteger("Performance Parameter 4", 15);  // (15, 1) is the last of the group
  s->updateController();
  for (int c : {1, 2}) {
    SCOPED_TRACE(c);
    EXPECT_EQ(s->paramIdx(c), -1);
    EXPECT_EQ(s->control(c)->title(), nullptr) << "a blank knob";
    EXPECT_TRUE(report(*s, s->control(c), 0.5f).empty());
  }
  rack.reads.clear();
  s->updateGuiFromParams();
  EXPECT_FALSE(rack.wasRead(100, 1));
  EXPECT_EQ(report(*s, s->control(3), 0.5f), Calls{"cc 15/1/0 = 0.50 #17 src 0"});
}

TEST_P(PerformTest, TheModulationWheelsTargetIsDecodedByTheRack) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    float reference;
    Calls sent;
  } cases[] = {
      {0.515f, {"cc 15/1/0 = 0.40 #1 src 0"}},  // group 1, parameter 15
      {0.015f, {"cc 15/0/0 = 0.40 #1 src 0"}},  // VcfCutOff
      {0.5f, {"cc 0/1/0 = 0.40 #1 src 0"}},
      {0.072f, {"cc 72/0/0 = 0.40 #1 src 0"}},  // the last of group 0
      {0.073f, {}},                             // past the end of group 0
      {0.516f, {}},                             // past the end of group 1
      {nan, {}},
      {-0.01f, {}},
      {1.5f, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reference);
    rack.value(67, 0) = c.reference;
    rack.value(15, 1) = rack.value(15, 0) = rack.value(0, 1) = rack.value(72, 0) = 0.8f;
    auto s = makeScreen();
    FenzWheel* mod = s->modWheel();
    ASSERT_NE(mod, nullptr);
    EXPECT_EQ(report(*s, mod, 0.4f), c.sent);
    rack.reads.clear();
    s->updateWheels();
    if (c.sent.empty()) {
      EXPECT_FALSE(s->wheelTarget().has_value());
      EXPECT_EQ(mod->value(), 0.0f) << "nothing read";
      for (const auto& read : rack.reads) EXPECT_EQ(std::get<0>(read), 66) << "only the pitch wheel reads";
    } else {
      EXPECT_FLOAT_EQ(mod->value(), 0.4f) << "the wheel shows its target";
    }
  }
  // The two readings the settings pages rely on.
  rack.value(67, 0) = 0.515f;
  EXPECT_EQ(makeScreen()->wheelTarget(), (AudioParamRef{1, 15}));
  rack.value(67, 0) = 0.015f;
  EXPECT_EQ(makeScreen()->wheelTarget(), (AudioParamRef{0, 15}));
}

TEST_P(PerformTest, ThePitchWheelBendsAndBothWheelsFollowTheEngine) {
  rack.value(67, 0) = 0.015f;
  auto s = makeScreen();
  FenzWheel* pitch = s->pitchWheel();
  FenzWheel* mod = s->modWheel();
  ASSERT_NE(pitch, nullptr);
  EXPECT_TRUE(pitch->springBack());
  EXPECT_FALSE(mod->springBack());
  EXPECT_EQ(pitch->target(), s.get());
  EXPECT_EQ(mod->target(), s.get());
  EXPECT_EQ(report(*s, pitch, 0.8f), Calls{"bend 66/0/0 = 0.80 send src 0"});
  // MIDI input changed the engine: the wheels show it.
  rack.value(66, 0) = 0.3f;
  rack.value(15, 0) = 0.9f;
  s->updateWheels();
  EXPECT_FLOAT_EQ(pitch->value(), 0.3f);
  EXPECT_FLOAT_EQ(mod->value(), 0.9f);
  // The page's refresh brings the knobs and the wheels.
  rack.value(66, 0) = 0.6f;
  rack.value(55, 0) = 0.7f;
  s->updateGuiFromParams();
  EXPECT_FLOAT_EQ(pitch->value(), 0.6f);
  EXPECT_NEAR(s->control(1)->value(), 0.7f, 1e-6);
}

// A screen built on the perform screen, as the keys screen is: it refreshes itself.
class ExtendedScreen : public PerformViewController {
 public:
  int refreshes = 0;
  void updateController() override {
    ++refreshes;
    PerformViewController::updateController();
  }
};

TEST_P(PerformTest, OnlyThePerformScreenItselfRefreshesWhenItsViewLoads) {
  ExtendedScreen extended;
  extended.setRack(&rack);
  extended.view();
  EXPECT_EQ(extended.refreshes, 0);
  EXPECT_EQ(extended.paramIdx(0), -1) << "its own viewDidLoad binds when it is ready";
  EXPECT_NE(extended.pitchWheel(), nullptr) << "the wheels are set up all the same";
  EXPECT_EQ(extended.pitchWheel()->value(), 0.5f);
  extended.updateController();
  EXPECT_EQ(extended.paramIdx(0), 15);
  EXPECT_EQ(makeScreen()->paramIdx(0), 15);
}

INSTANTIATE_TEST_SUITE_P(BothFamilies, PerformTest,
                         testing::Values(fenz::ui::DeviceFamily::kPhone, fenz::ui::DeviceFamily::kTablet),
                         fenz::test::familyName);

}  // namespace
