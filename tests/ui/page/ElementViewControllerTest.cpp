/*
 * Checks how a page ties its control slots to rack parameters, using a rack that logs the calls it
 * gets. A test binds a slot with setControlIdx, which copies the parameter's description into the
 * control; values arrive later, through updateGuiFromParams or after a step. Reports from a
 * control then go through the page to the rack, and the log shows which calls were made and in
 * what order. Binding fills the log too, so tests that compare the whole log clear it first.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "ui/controls/FenzButton.h"
#include "ui/controls/FenzDigiToggle.h"
#include "ui/page/ElementViewController.h"
#include "ui/page/InstrumentDelegate.h"
#include "ui/page/ParameterRack.h"
#include "ui/support/FakeParameterRack.h"

namespace {

// A rack that writes down every call the page base makes and keeps parameter values in a map.
// Parameter 7 is discrete with 3 steps, every other one continuous.
class RecordingRack : public fenz::test::FakeParameterRack {
 public:
  // Entries read "what p/g/i", and a set adds its value, as in "set 15/0/1 = 0.30".
  std::vector<std::string> calls;
  std::map<std::tuple<int, int, int>, float> values;

  float getParamIdx(int p, int g, int i) override {
    log("get", p, g, i);
    // The map's operator[] inserts 0 for a key not seen before, so a parameter reads 0 until it is
    // set or stepped.
    return values[{p, g, i}];
  }
  void setParamIdx(int p, int g, float v, int i) override {
    log("set", p, g, i, v);
    values[{p, g, i}] = v;
  }
  void incStepParamIdx(int p, int g, int i) override { step(p, g, i, +1); }
  void decStepParamIdx(int p, int g, int i) override { step(p, g, i, -1); }
  const char* getDisplayNameParamIdx(int p, int g, int i) override {
    log("name", p, g, i);
    return p == 7 ? "Mode" : "Level";
  }
  float getDefaultValueParamIdx(int p, int g, int i) override {
    log("default", p, g, i);
    return 0.25f;
  }
  AudioParamDisplayFunction getDisplayFunctionParamIdx(int p, int g, int i) override {
    log("display", p, g, i);
    return AudioParamDefaultDisplayFunction;
  }
  bool isDiscreteParamIdx(int p, int g, int i) override {
    log("discrete", p, g, i);
    return p == 7;
  }
  int getStepsParamIdx(int p, int g, int i) override {
    log("steps", p, g, i);
    return p == 7 ? 3 : 0;
  }

 private:
  // Moves by half the range and stops at the ends: a step up from 1 stays at 1. The rack therefore
  // never wraps by itself, and a wrap seen in a test comes from the page.
  void step(int p, int g, int i, int d) {
    log(d > 0 ? "inc" : "dec", p, g, i);
    float& v = values[{p, g, i}];
    v = std::clamp(v + 0.5f * static_cast<float>(d), 0.0f, 1.0f);  // 3 steps: 0, 0.5, 1
  }
  // The default of -1 marks a call without a value. A value is cut, not rounded, to four
  // characters: 0.3 becomes "0.300000" and then "0.30".
  void log(const char* what, int p, int g, int i, float v = -1.0f) {
    std::string s = std::string(what) + " " + std::to_string(p) + "/" + std::to_string(g) + "/" + std::to_string(i);
    if (v >= 0.0f) s += " = " + std::to_string(v).substr(0, 4);
    calls.push_back(s);
  }
};

// A page of three slots: a knob in slot 0, a toggle in slot 1, a knob in slot 11; the rest absent.
class TestPage : public ElementViewController {
 protected:
  // Object names count from 1 and slots from 0, so "control1" is slot 0 and "control12" is slot
  // 11. The page finds its controls by these names, and a slot without a matching widget stays
  // null.
  QWidget* loadView() override {
    auto* v = new QWidget;
    auto* k1 = new FenzButton(v);
    k1->setObjectName("control1");
    auto* t2 = new FenzDigiToggle(v);
    t2->setObjectName("control2");
    auto* k12 = new FenzButton(v);
    k12->setObjectName("control12");
    return v;
  }
};

class MainScreen : public KVZViewController, public InstrumentDelegate {
 public:
  // Differs from the 0 that the page falls back to, so a test can tell which of the two was used.
  int getInstrument() override { return 2; }
};

class PageTest : public testing::Test {
 protected:
  PageTest() {
    // The rack is set before view() loads the widgets, so each test starts with its slots found
    // but none bound.
    page.setRack(&rack);
    page.view();
  }
  FenzControl* control(int c) { return page.control(c); }
  // Declared before the page, so it is destroyed after it and the page's rack pointer stays valid
  // for the page's whole life.
  RecordingRack rack;
  TestPage page;
};

TEST_F(PageTest, FindsItsSlotsByNameAndBecomesTheirTarget) {
  EXPECT_NE(control(0), nullptr);
  EXPECT_NE(control(1), nullptr);
  EXPECT_EQ(control(2), nullptr);
  EXPECT_NE(control(11), nullptr);
  EXPECT_EQ(control(0)->target(), &page);
  for (int c = 0; c < ElementViewController::kSlots; ++c) EXPECT_EQ(page.paramIdx(c), -1);
}

TEST_F(PageTest, BindingCopiesTheParameterIntoTheControl) {
  page.setControlIdx(1, 7, 2, 0);
  FenzControl* toggle = control(1);
  EXPECT_STREQ(toggle->title(), "Mode");
  EXPECT_FLOAT_EQ(toggle->defaultValue(), 0.25f);
  EXPECT_EQ(toggle->displayFunction(), AudioParamDefaultDisplayFunction);
  EXPECT_TRUE(toggle->discreteSteps());
  EXPECT_EQ(toggle->numSteps(), 3);
  EXPECT_EQ(std::count(rack.calls.begin(), rack.calls.end(), "get 7/2/0"), 0);  // the value comes later
  // Written straight into the map, so the control can learn of it only by the page reading the
  // rack.
  rack.values[{7, 2, 0}] = 0.5f;
  page.updateGuiFromParams();
  EXPECT_FLOAT_EQ(toggle->value(), 0.5f);
}

TEST_F(PageTest, AToggleOnAThreeStepParameterCyclesAndWraps) {
  page.setControlIdx(1, 7, 2, 0);
  std::vector<float> seen;
  for (int k = 0; k < 4; ++k) {
    page.toggleValueFrom(control(1));
    seen.push_back(control(1)->value());
  }
  // From 0 the value goes to 0.5 and 1; the third toggle wraps to 0 by an explicit set, because
  // the rack's own step would stay at 1.
  EXPECT_EQ(seen, (std::vector<float>{0.5f, 1.0f, 0.0f, 0.5f}));
  EXPECT_EQ(rack.calls.back(), "get 7/2/0");
  EXPECT_NE(std::find(rack.calls.begin(), rack.calls.end(), "set 7/2/0 = 0.00"), rack.calls.end());
}

TEST_F(PageTest, ReportsFromUnboundOrForeignControlsMakeNoCall) {
  FenzButton stranger;
  // Slots 0, 1 and 11 have controls but no parameter, the stranger belongs to no slot, and null is
  // accepted; none of them may reach the rack.
  page.setValue(0.3f, control(0));  // slot 0 is unbound
  page.incValueFrom(control(11));
  page.toggleValueFrom(control(1));
  page.decValueFrom(&stranger);
  page.setValue(0.3f, nullptr);
  page.updateGuiFromParams();
  EXPECT_TRUE(rack.calls.empty());
}

TEST_F(PageTest, EachReportBecomesTheRacksCall) {
  page.setControlIdx(0, 15, 0, 1);
  page.setControlIdx(11, 7, 2, 1);
  rack.calls.clear();
  page.setValue(0.3f, control(0));
  // A set value is not read back, while a step is followed by a get, since only the rack knows
  // where the step ended.
  EXPECT_EQ(rack.calls, std::vector<std::string>{"set 15/0/1 = 0.30"});
  rack.calls.clear();
  page.incValueFrom(control(11));
  EXPECT_EQ(rack.calls, (std::vector<std::string>{"inc 7/2/1", "get 7/2/1"}));
  EXPECT_FLOAT_EQ(control(11)->value(), 0.5f);
  rack.calls.clear();
  page.decValueFrom(control(11));
  EXPECT_EQ(rack.calls, (std::vector<std::string>{"dec 7/2/1", "get 7/2/1"}));
  EXPECT_FLOAT_EQ(control(11)->value(), 0.0f);
}

TEST_F(PageTest, TheCurrentInstrumentComesFromTheMainScreenElseIsZero) {
  // An index of -1 means the current instrument. It is looked up at each report, so the same
  // binding writes to instrument 0 first and to 2 once the main screen is set.
  page.setControlIdx(0, 15, 0, -1);
  EXPECT_EQ(page.getInstrument(0), 0);
  rack.calls.clear();
  page.setValue(0.5f, control(0));
  EXPECT_EQ(rack.calls, std::vector<std::string>{"set 15/0/0 = 0.50"});
  MainScreen main;
  page.setMainViewController(&main);
  EXPECT_EQ(page.getInstrument(0), 2);
  rack.calls.clear();
  page.setValue(0.5f, control(0));
  EXPECT_EQ(rack.calls, std::vector<std::string>{"set 15/0/2 = 0.50"});
  KVZViewController plain;  // not an instrument delegate
  page.setMainViewController(&plain);
  EXPECT_EQ(page.getInstrument(0), 0);
}

TEST_F(PageTest, ASlotReboundFromDiscreteToContinuousMovesContinuouslyAgain) {
  page.setControlIdx(0, 7, 2, 0);
  // The cast holds because loadView puts a FenzButton in slot 0.
  auto* knob = static_cast<FenzButton*>(control(0));
  EXPECT_FLOAT_EQ(knob->maxAngle(), 1.0f);
  page.setControlIdx(0, 15, 0, 0);
  EXPECT_FALSE(knob->discreteSteps());
  EXPECT_FLOAT_EQ(knob->maxAngle(), 2.5f);
  // 0.3 lies between the steps 0, 0.5 and 1, so getting it back shows that nothing of the discrete
  // binding is left.
  knob->setValue(0.3f);
  EXPECT_NEAR(knob->value(), 0.3f, 1e-6);
}

}  // namespace
