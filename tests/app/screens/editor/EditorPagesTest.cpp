// The sound editor's pages on a recording rack: what each page binds when it loads (checked
// against the binding tables as data, in both families' forms), the delay page's sync rebinding,
// and the interface-only pages' refreshes.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/screens/editor/pages/AmpViewController.h"
#include "app/screens/editor/pages/EffectViewController1.h"
#include "app/screens/editor/pages/EffectViewController2.h"
#include "app/screens/editor/pages/EnvSettingsViewController.h"
#include "app/screens/editor/pages/EnvViewController.h"
#include "app/screens/editor/pages/FilterViewController1.h"
#include "app/screens/editor/pages/FilterViewController2.h"
#include "app/screens/editor/pages/ModViewController1.h"
#include "app/screens/editor/pages/ModViewController2.h"
#include "app/screens/editor/pages/ModViewController3.h"
#include "app/screens/editor/pages/ModViewController4.h"
#include "app/screens/editor/pages/OscViewController1.h"
#include "app/screens/editor/pages/OscViewController2.h"
#include "ui/DeviceFamily.h"
#include "ui/controls/FenzButton.h"
#include "ui/controls/FenzDigiControl.h"
#include "ui/controls/FenzSwitch.h"
#include "ui/lcd/DigiButton.h"
#include "ui/page/InstrumentDelegate.h"
#include "ui/support/FakeParameterRack.h"
#include "ui/support/Touches.h"

namespace {

using fenz::test::FakeParameterRack;
using fenz::ui::DeviceFamily;

// The main screen as the pages see it: it answers the current instrument (1, so that a slot bound
// to "the current instrument" is told apart from one bound to instrument 0).
struct FakeMain : KVZViewController, InstrumentDelegate {
  int instrument = 1;
  int getInstrument() override { return instrument; }
};

enum class Kind { kKnob, kSwitch, kStepper };

struct Slot {
  int slot, param, group;
  Kind kind;
};

struct PageCase {
  const char* name;
  std::function<ElementViewController*()> make;
  std::vector<Slot> bound;  // every other slot stays unbound
};

constexpr Kind K = Kind::kKnob;
constexpr Kind S = Kind::kSwitch;
constexpr Kind T = Kind::kStepper;

// The pages' bindings, slot by slot (parameter and group), and the control each form puts there:
// waves and filter types as steppers, on/off parameters as switches, the rest as knobs.
const std::vector<PageCase>& pageCases() {
  static const std::vector<PageCase> cases = {
      {"AmpView",
       [] { return new AmpViewController; },
       {{0, 71, 0, K},
        {1, 72, 0, K},
        {2, 60, 0, K},
        {5, 55, 0, K},
        {6, 56, 0, K},
        {7, 57, 0, K},
        {8, 58, 0, K},
        {9, 59, 0, K}}},
      {"EnvView",
       [] { return new EnvViewController; },
       {{0, 55, 0, K},
        {1, 56, 0, K},
        {2, 57, 0, K},
        {3, 58, 0, K},
        {4, 59, 0, K},
        {5, 21, 0, K},
        {6, 22, 0, K},
        {7, 23, 0, K},
        {8, 24, 0, K},
        {9, 17, 0, K}}},
      {"FilterView1",
       [] { return new FilterViewController1; },
       {{0, 15, 0, K},
        {1, 16, 0, K},
        {2, 18, 0, T},
        {3, 19, 0, K},
        {4, 20, 0, K},
        {5, 21, 0, K},
        {6, 22, 0, K},
        {7, 23, 0, K},
        {8, 24, 0, K},
        {9, 17, 0, K}}},
      {"OscView1",
       [] { return new OscViewController1; },
       {{0, 3, 0, T},
        {1, 1, 0, K},
        {2, 4, 0, K},
        {3, 11, 0, K},
        {4, 12, 0, K},
        {5, 9, 0, T},
        {6, 7, 0, K},
        {7, 8, 0, K},
        {8, 13, 0, K},
        {9, 14, 0, K}}},
      {"ModView1",
       [] { return new ModViewController1; },
       {{0, 25, 0, K},
        {1, 26, 0, T},
        {2, 29, 0, K},
        {3, 30, 0, K},
        {4, 31, 0, K},
        {5, 27, 0, K},
        {6, 28, 0, S},
        {7, 32, 0, K},
        {8, 33, 0, K},
        {9, 34, 0, K}}},
      {"ModView2",
       [] { return new ModViewController2; },
       {{0, 35, 0, K},
        {1, 36, 0, T},
        {2, 39, 0, K},
        {3, 40, 0, K},
        {4, 41, 0, K},
        {5, 37, 0, K},
        {6, 38, 0, S},
        {7, 43, 0, K},
        {8, 42, 0, K},
        {9, 44, 0, K}}},
      {"ModView3",
       [] { return new ModViewController3; },
       {{0, 50, 0, K},
        {1, 51, 0, K},
        {2, 52, 0, K},
        {3, 53, 0, K},
        {4, 54, 0, K},
        {5, 45, 0, K},
        {6, 46, 0, K},
        {7, 47, 0, K},
        {8, 48, 0, K},
        {9, 49, 0, K}}},
      {"EffectView1",
       [] { return new EffectViewController1; },
       {{0, 2, 1, K},
        {1, 3, 1, K},
        {2, 4, 1, K},
        {3, 5, 1, K},
        {4, 6, 1, K},
        {7, 11, 1, K},
        {8, 8, 1, S},
        {9, 7, 1, K}}},
      {"EffectView2",
       [] { return new EffectViewController2; },
       {{5, 12, 1, K}, {6, 13, 1, K}, {7, 14, 1, K}, {8, 15, 1, K}}},
  };
  return cases;
}

bool isKind(FenzControl* c, Kind kind) {
  switch (kind) {
    case Kind::kKnob:
      return qobject_cast<FenzButton*>(c) != nullptr;
    case Kind::kSwitch:
      return qobject_cast<FenzSwitch*>(c) != nullptr;
    case Kind::kStepper:
      return qobject_cast<FenzDigiControl*>(c) != nullptr;
  }
  return false;
}

std::string label(int p, int g) {
  return "Param " + std::to_string(p) + "/" + std::to_string(g);
}

std::string setCall(int p, int g, int i, const char* value) {
  return "set " + std::to_string(p) + "/" + std::to_string(g) + "/" + std::to_string(i) + " = " + value;
}

class EditorPages : public testing::TestWithParam<DeviceFamily> {
 protected:
  EditorPages() { fenz::ui::setDeviceFamily(GetParam()); }
  ~EditorPages() override { fenz::ui::setDeviceFamily(DeviceFamily::kTablet); }

  // The page loaded from its family's form, on the recording rack.
  template <class Page>
  std::unique_ptr<Page> load(Page* page) {
    std::unique_ptr<Page> p(page);
    p->setRack(&rack);
    p->setMainViewController(&main);
    p->view();
    return p;
  }

  FakeParameterRack rack;
  FakeMain main;
};

TEST_P(EditorPages, EachPageBindsItsTableToTheCurrentInstrument) {
  for (const PageCase& page : pageCases()) {
    SCOPED_TRACE(page.name);
    auto p = load(page.make());
    for (int c = 0; c < ElementViewController::kSlots; ++c) {
      SCOPED_TRACE(c);
      const Slot* want = nullptr;
      for (const Slot& s : page.bound)
        if (s.slot == c) want = &s;
      FenzControl* control = p->control(c);
      rack.clearCalls();
      if (!want) {
        EXPECT_EQ(p->paramIdx(c), -1);
        if (control) {
          EXPECT_EQ(control->title(), nullptr) << "an unbound slot stays blank";
          p->setValue(0.25f, control);
          EXPECT_TRUE(rack.calls.empty()) << "an unbound slot does nothing";
        }
        continue;
      }
      ASSERT_NE(control, nullptr);
      EXPECT_TRUE(isKind(control, want->kind)) << control->metaObject()->className();
      ASSERT_NE(control->title(), nullptr);
      EXPECT_EQ(control->title(), label(want->param, want->group));
      // The page's own report from that control edits that parameter of the current instrument.
      p->setValue(0.25f, control);
      EXPECT_EQ(rack.calls, std::vector<std::string>{setCall(want->param, want->group, 1, "0.25")});
    }
  }
}

TEST_P(EditorPages, TheSlotsFollowTheCurrentInstrument) {
  auto p = load(new FilterViewController1);
  main.instrument = 0;
  rack.value(15, 0, 0) = 0.3f;
  rack.value(15, 0, 1) = 0.9f;
  p->updateGuiFromParams();
  EXPECT_NEAR(p->control(0)->value(), 0.3f, 1e-4);
  p->setValue(0.5f, p->control(0));
  EXPECT_EQ(rack.calls.back(), setCall(15, 0, 0, "0.50"));
}

TEST_P(EditorPages, DelaySyncRebindsTheTwoDelayTimes) {
  rack.steps[{9, 1}] = 14;
  rack.steps[{10, 1}] = 14;
  rack.steps[{8, 1}] = 2;
  auto p = load(new EffectViewController1);
  // The stored switch, read at every refresh: only above 0.01 is it on.
  struct Case {
    float sync;
    int left, right;
  } cases[] = {{0.0f, 2, 3}, {0.01f, 2, 3}, {0.0101f, 9, 10}, {1.0f, 9, 10}, {0.005f, 2, 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sync);
    rack.value(8, 1, 1) = c.sync;
    p->updateGuiFromParams();
    EXPECT_EQ(p->paramIdx(0), c.left);
    EXPECT_EQ(p->paramIdx(1), c.right);
    EXPECT_EQ(p->control(0)->title(), label(c.left, 1));
    EXPECT_EQ(p->control(1)->title(), label(c.right, 1));
    rack.clearCalls();
    p->setValue(0.5f, p->control(1));
    EXPECT_EQ(rack.calls, std::vector<std::string>{setCall(c.right, 1, 1, "0.50")});
  }

  // A touch on the sync switch turns it on, and at once the two knobs are the note lengths: their
  // titles, steps and values.
  rack.value(8, 1, 1) = 0.0f;
  rack.value(9, 1, 1) = 4.0f / 13.0f;
  p->updateGuiFromParams();
  auto* sync = qobject_cast<FenzSwitch*>(p->control(EffectViewController1::kSyncSlot));
  ASSERT_NE(sync, nullptr);
  EXPECT_FALSE(p->control(0)->discreteSteps());
  sync->touchesBegan(fenz::test::touchAt(fenz::ui::TouchPhase::kBegan, QPointF(40, 40), 1.0));
  EXPECT_FLOAT_EQ(rack.value(8, 1, 1), 1.0f);
  EXPECT_EQ(p->control(0)->title(), label(9, 1));
  EXPECT_EQ(p->control(1)->title(), label(10, 1));
  EXPECT_TRUE(p->control(0)->discreteSteps());
  EXPECT_EQ(p->control(0)->numSteps(), 14);
  EXPECT_NEAR(p->control(0)->value(), 4.0f / 13.0f, 1e-4) << "the knob shows the synced length";
  // And off again: the free times, continuous.
  sync->touchesBegan(fenz::test::touchAt(fenz::ui::TouchPhase::kBegan, QPointF(40, 40), 2.0));
  EXPECT_FLOAT_EQ(rack.value(8, 1, 1), 0.0f);
  EXPECT_EQ(p->control(0)->title(), label(2, 1));
  EXPECT_FALSE(p->control(0)->discreteSteps());
  // A report from any other slot leaves the binding as it is, whatever the rack now says.
  rack.value(8, 1, 1) = 1.0f;
  p->setValue(0.4f, p->control(2));
  EXPECT_EQ(p->paramIdx(0), 2);
}

TEST_P(EditorPages, TheSecondFilterPageRefreshesEverySlotAfterSlot7) {
  auto p = load(new FilterViewController2);
  EXPECT_EQ(p->paramIdx(0), -1) << "it binds nothing itself";
  p->setControlIdx(0, 15, 0, -1);
  p->setControlIdx(7, 16, 0, -1);
  p->setControlIdx(3, 18, 0, -1);
  rack.steps[{18, 0}] = 8;
  p->updateGuiFromParams();
  rack.value(16, 0, 1) = 0.6f;
  rack.value(18, 0, 1) = 3.0f / 7.0f;
  // Slot 0's report refreshes nothing else.
  p->setValue(0.2f, p->control(0));
  EXPECT_NEAR(p->control(7)->value(), 0.0f, 1e-4);
  // Slot 7's report brings every slot up to date, its own stepped ones too.
  rack.value(15, 0, 1) = 0.9f;
  p->setValue(0.6f, p->control(7));
  EXPECT_NEAR(p->control(0)->value(), 0.9f, 1e-4);
  EXPECT_NEAR(p->control(3)->value(), 3.0f / 7.0f, 1e-4);
  // So do its steps.
  rack.steps[{16, 0}] = 5;
  p->setControlIdx(7, 16, 0, -1);
  rack.value(15, 0, 1) = 0.1f;
  p->incValueFrom(p->control(7));
  EXPECT_NEAR(p->control(0)->value(), 0.1f, 1e-4);
}

TEST_P(EditorPages, TheInterfaceOnlyPagesBindNothing) {
  std::vector<std::unique_ptr<ElementViewController>> pages;
  pages.push_back(load<ElementViewController>(new OscViewController2));
  pages.push_back(load<ElementViewController>(new ModViewController4));
  pages.push_back(load<ElementViewController>(new EnvSettingsViewController));
  for (auto& p : pages)
    for (int c = 0; c < ElementViewController::kSlots; ++c) {
      EXPECT_EQ(p->paramIdx(c), -1);
      if (FenzControl* control = p->control(c)) {
        EXPECT_EQ(control->title(), nullptr);
      }
    }
}

// Records its own refreshes, to show the order the envelope settings page runs them in.
class RecordingEnvSettings : public EnvSettingsViewController {
 public:
  std::vector<std::string>* log = nullptr;
  void updateController() override {
    log->push_back("updateController");
    EnvSettingsViewController::updateController();
  }
  void updateGuiFromParams() override {
    log->push_back("updateGuiFromParams");
    EnvSettingsViewController::updateGuiFromParams();
  }
};

TEST_P(EditorPages, TheEnvelopeSettingsPageRefreshesItsControlsAtLoadAndOnEveryUpdate) {
  std::vector<std::string> log;
  auto* raw = new RecordingEnvSettings;
  raw->log = &log;
  auto p = load(raw);
  EXPECT_EQ(log, (std::vector<std::string>{"updateController", "updateGuiFromParams"}));
  for (int k = 0; k < 4; ++k) {
    ASSERT_NE(p->envLabel(k), nullptr);
    EXPECT_EQ(p->envLabel(k)->digiTitleString(), QString("Env %1").arg(k + 1)) << "as the form has it";
  }
  p->setControlIdx(0, 55, 0, -1);
  rack.value(55, 0, 1) = 0.7f;
  p->updateController();
  EXPECT_NEAR(p->control(0)->value(), 0.7f, 1e-4);
}

INSTANTIATE_TEST_SUITE_P(BothFamilies, EditorPages, testing::Values(DeviceFamily::kPhone, DeviceFamily::kTablet),
                         [](const testing::TestParamInfo<DeviceFamily>& i) {
                           return std::string(i.param == DeviceFamily::kPhone ? "Phone" : "Tablet");
                         });

}  // namespace
