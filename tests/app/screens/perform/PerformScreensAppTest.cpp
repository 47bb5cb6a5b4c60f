// The perform and X/Y screens in the whole application: reached from the menu, driving the real
// rack (its parameters and its MIDI output), following MIDI input through the render thread's
// loop work, and photographed for people to look at.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QImage>
#include <array>
#include <mutex>
#include <vector>

#include "app/screens/perform/PerformViewController.h"
#include "app/screens/perform/XYViewController.h"
#include "app/support/AppHarness.h"
#include "host/MidiOut.h"
#include "host/MidiOutProtocol.h"
#include "host/rack/AudioParamRef.h"
#include "midi/system/CoreMidiHandler.h"
#include "midi/system/CoreMidiMsg.h"
#include "ui/controls/FenzWheel.h"
#include "ui/support/FakeUiClock.h"
#include "ui/support/Screenshots.h"
#include "ui/support/Touches.h"

namespace {

using namespace fenz;
using fenz::test::AppHarness;
using fenz::test::touchAt;
using ui::DeviceFamily;
using ui::TouchPhase;

// The controllers the rack sends, kept without allocating (sends may come from the render thread).
class RecordingMidiOut final : public MidiOutProtocol {
 public:
  struct Sent {
    int controller;  // -1: pitch bend
    float value;
  };
  // Notes are dropped here, so the counts the tests make cover controllers and bends alone.
  void keyOn(int64_t, uint16_t, float) override {}
  void keyOff(int64_t, uint16_t) override {}
  void pitchBend(int64_t, float v) override { add({-1, v}); }
  void controller(int64_t, int n, float v) override { add({n, v}); }
  // Hands over the sends in the order they came and empties the store. A test calls it once before
  // an action to discard what the setup sent, and again after it to see that action's sends alone.
  std::vector<Sent> take() {
    std::lock_guard<std::mutex> g(m_);
    std::vector<Sent> out(sent_.begin(), sent_.begin() + count_);
    count_ = 0;
    return out;
  }

 private:
  void add(Sent s) {
    std::lock_guard<std::mutex> g(m_);
    // The array is fixed at 256 entries so that keeping a send never allocates; once it is full,
    // further sends are dropped until take() empties it.
    if (count_ < sent_.size()) sent_[count_++] = s;
  }
  std::mutex m_;
  std::array<Sent, 256> sent_{};
  size_t count_ = 0;
};

// The float under which the rack stores a reference to a parameter: group 1, parameter 7 becomes
// 0.507, and group 0, parameter 16 becomes 0.016. The result is dereferenced without a check, so
// pass only a pair that names a real parameter.
float reference(int group, int param) {
  return *AudioParamRefEncode(group, param);
}

class PerformScreensApp : public testing::TestWithParam<DeviceFamily> {
 protected:
  void SetUp() override {
    app_ = std::make_unique<AppHarness>(GetParam());
    // The phone already stands on its perform screen when start() returns, so the screens have to
    // be registered before it.
    registerBuiltScreens();
    ASSERT_TRUE(app_->start());
    app_->rack().midiOut()->addOut(&midi);
  }
  void TearDown() override {
    // The rack holds a plain pointer to the recorder, which must be taken out while the rack still
    // lives. If the start failed and there is no rack, there is nothing to take it out of.
    if (AudioRack::sharedRack()) app_->rack().midiOut()->removeOut(&midi);
    // Members are destroyed in reverse order, which would end the recorder before the application;
    // resetting here makes the application go first.
    app_.reset();
  }
  bool phone() const { return GetParam() == DeviceFamily::kPhone; }
  MainViewController& main() { return app_->main(); }
  AudioRack& rack() { return app_->rack(); }
  // The phone shows one screen at a time, so its screen is brought up first; the tablet's is
  // already in the layout and is only looked up. Null if the slot holds something else.
  PerformViewController* perform() {
    if (phone()) main().showPerformView(nullptr);
    return dynamic_cast<PerformViewController*>(main().screen(ScreenSlot::kPerform));
  }
  XYViewController* xy() {
    if (phone()) main().showXYView(nullptr);
    return dynamic_cast<XYViewController*>(main().screen(ScreenSlot::kXY));
  }
  // A drag on the wheel from y by dy points, a handled move and the release.
  void drag(FenzWheel& w, double y, double dy) {
    // Upwards is a negative dy and raises the value. The release comes at the same point as the
    // move, so a wheel that does not spring back reports the same value twice.
    w.touchesBegan(touchAt(TouchPhase::kBegan, QPointF(15, y), clock.now()));
    clock.advance(0.1);
    w.touchesMoved(touchAt(TouchPhase::kMoved, QPointF(15, y + dy), clock.now()));
    w.touchesEnded(touchAt(TouchPhase::kEnded, QPointF(15, y + dy), clock.now()));
  }

  test::FakeUiClock clock;  // made before the screens, whose wheels read it
  std::unique_ptr<AppHarness> app_;
  RecordingMidiOut midi;
};

TEST_P(PerformScreensApp, TheMenuReachesBothScreens) {
  if (phone()) {
    // The phone starts on the perform screen with its button lit.
    EXPECT_NE(dynamic_cast<PerformViewController*>(main().lastViewController()), nullptr);
    EXPECT_TRUE(main().menuButton(MenuRole::kPerform)->property("lit").toBool());
    for (MenuRole r : {MenuRole::kPerform, MenuRole::kXY}) EXPECT_TRUE(main().menuButton(r)->isEnabled());
    main().showXYView(nullptr);
    EXPECT_NE(dynamic_cast<XYViewController*>(main().lastViewController()), nullptr);
    EXPECT_TRUE(main().menuButton(MenuRole::kXY)->property("lit").toBool());
    EXPECT_FALSE(main().menuButton(MenuRole::kPerform)->property("lit").toBool());
    EXPECT_EQ(main().lastViewController()->view()->geometry(), QRect(0, 40, 480, 124));
    // The accessory's perform control leads back to it.
    EXPECT_TRUE(app_->delegate->wantsAccessoryController(80, 1, true, 0));
    // The same object as the slot holds: going back shows the existing screen.
    EXPECT_EQ(main().lastViewController(), main().screen(ScreenSlot::kPerform));
  } else {
    // The tablet's stand in their areas of the layout for good.
    ASSERT_NE(perform(), nullptr);
    ASSERT_NE(xy(), nullptr);
    EXPECT_EQ(perform()->view()->geometry(), QRect(0, 250, 420, 268));
    EXPECT_EQ(xy()->view()->geometry(), QRect(722, 250, 302, 268));
    EXPECT_EQ(perform()->view()->parentWidget(), main().view());
  }
}

TEST_P(PerformScreensApp, TheModulationWheelWritesItsTargetAndSendsController1) {
  // Parameter 67 holds the reference to whatever the modulation wheel drives; parameter 16 below
  // is that target's own value.
  rack().setParamIdx(67, 0, reference(0, 16), 0);  // VcfResonance
  rack().setParamIdx(16, 0, 0.2f, 0);
  // The screens take up a new reference when they are refreshed, so this follows the writes above
  // and comes before the wheel is looked at.
  main().updateController();
  PerformViewController* s = perform();
  ASSERT_NE(s, nullptr);
  FenzWheel* mod = s->modWheel();
  EXPECT_FLOAT_EQ(mod->value(), 0.2f) << "the wheel shows its target";
  midi.take();
  // A quarter of the travel upwards adds 0.25 to the 0.2 the wheel stands at, hence 0.45 in the
  // rack and in both sends.
  drag(*mod, 80, -(mod->maxY() - mod->minY()) / 4);
  EXPECT_NEAR(rack().getParamIdx(16, 0, 0), 0.45f, 1e-5);
  const std::vector<RecordingMidiOut::Sent> sent = midi.take();
  ASSERT_EQ(sent.size(), 2u) << "the move and the release";
  for (const auto& m : sent) {
    EXPECT_EQ(m.controller, 1);
    EXPECT_NEAR(m.value, 0.45f, 1e-5);
  }
  // The pitch wheel bends, and lets go back to the middle.
  drag(*s->pitchWheel(), 80, -(mod->maxY() - mod->minY()) / 2);
  const std::vector<RecordingMidiOut::Sent> bends = midi.take();
  ASSERT_EQ(bends.size(), 2u);
  EXPECT_EQ(bends[0].controller, -1);
  EXPECT_NEAR(bends[0].value, 1.0f, 1e-5);
  // The two scales differ: the bend sent out rests at 0 and reaches 1 at the top, while the stored
  // parameter 66 rests at 0.5. The release therefore sends 0 and leaves 0.5 in the rack.
  EXPECT_EQ(bends[1].value, 0.0f);
  EXPECT_EQ(rack().getParamIdx(66, 0, 0), 0.5f);
}

TEST_P(PerformScreensApp, TheXYPadWritesBothTargets) {
  rack().setParamIdx(68, 0, reference(0, 16), 0);  // VcfResonance
  rack().setParamIdx(69, 0, reference(1, 7), 0);   // DelayMix
  main().updateController();
  XYViewController* s = xy();
  ASSERT_NE(s, nullptr);
  XYView& pad = *s->xyView();
  const ui::xypad::Area a = pad.area();
  // Three quarters across and three quarters down. Values of y grow upwards while points grow
  // downwards, so x becomes 0.75 and y becomes 1 - 0.75 = 0.25.
  const QPointF p(a.minX + 0.75 * a.width, a.minY + 0.75 * a.height);
  midi.take();
  pad.touchesBegan(touchAt(TouchPhase::kBegan, p, clock.now()));
  pad.touchesEnded(touchAt(TouchPhase::kEnded, p, clock.now()));
  // A tap moves the puck only after a short wait for a possible second tap, so nothing is written
  // until the clock has passed it.
  clock.advance(0.2);
  EXPECT_NEAR(rack().getParamIdx(16, 0, 0), 0.75f, 1e-5);
  EXPECT_NEAR(rack().getParamIdx(7, 1, 0), 0.25f, 1e-5);
  const std::vector<RecordingMidiOut::Sent> sent = midi.take();
  // One jump sends each axis once, x first on controller 12 and then y on controller 13.
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(sent[0].controller, 12);
  EXPECT_NEAR(sent[0].value, 0.75f, 1e-5);
  EXPECT_EQ(sent[1].controller, 13);
  EXPECT_NEAR(sent[1].value, 0.25f, 1e-5);
}

INSTANTIATE_TEST_SUITE_P(BothFamilies, PerformScreensApp, testing::Values(DeviceFamily::kPhone, DeviceFamily::kTablet),
                         [](const auto& info) { return info.param == DeviceFamily::kPhone ? "Phone" : "Tablet"; });

// A MIDI message as the system client receives it.
void receive(std::initializer_list<uint8_t> bytes) {
  MidiPacket packet;
  packet.length = static_cast<uint16_t>(bytes.size());
  std::copy(bytes.begin(), bytes.end(), packet.data);
  CoreMidiMsg m;
  m.setPacket(&packet);
  m.setOffset(0);
  // The handler exists only while the application runs; both tests that call this assert that it
  // is there first.
  CoreMidiHandler::sharedHandler()->inputMessage(m);
}

TEST(PerformScreensFollowMidi, TheWheelsOnThePhonesScreenFollowWhatTheRenderThreadApplied) {
  AppHarness app(DeviceFamily::kPhone);
  registerBuiltScreens();
  ASSERT_TRUE(app.start());
  ASSERT_NE(CoreMidiHandler::sharedHandler(), nullptr);
  MainViewController& main = app.main();
  for (ScreenSlot slot : {ScreenSlot::kPerform, ScreenSlot::kXY}) {
    SCOPED_TRACE(static_cast<int>(slot));
    slot == ScreenSlot::kPerform ? main.showPerformView(nullptr) : main.showXYView(nullptr);
    // The cast holds for the X/Y screen too, as it is built on the perform screen and on the phone
    // has the wheels as well.
    auto* s = dynamic_cast<PerformViewController*>(main.lastViewController());
    ASSERT_NE(s, nullptr);
    const float before = s->pitchWheel()->value();
    // A pitch bend on channel 1, whose last byte is the coarse part with its middle at 64. The
    // second screen gets 20 rather than 100 because the first bend is still in force: repeating it
    // would change nothing and the comparison with the earlier value would fail.
    receive({0xE0, 0, slot == ScreenSlot::kPerform ? uint8_t{100} : uint8_t{20}});
    EXPECT_EQ(s->pitchWheel()->value(), before) << "parked until the render thread applies it";
    app.render(512);  // the loop work applies the bend and notes that the wheels should follow
    const float bend = app.rack().getParamIdx(66, 0, 0);
    EXPECT_NE(bend, before);
    // The wheels timer runs on the real event loop, so the test waits for it, two seconds at most,
    // instead of stepping a clock by hand.
    ASSERT_TRUE(test::runEventLoopUntil([&] { return s->pitchWheel()->value() == bend; }, 2.0))
        << "the main thread's wheels timer redraws the screen shown";
  }
}

TEST(PerformScreensFollowMidi, TheTabletsWheelsOnThePerformScreenFollowToo) {
  AppHarness app(DeviceFamily::kTablet);
  registerBuiltScreens();
  ASSERT_TRUE(app.start());
  ASSERT_NE(CoreMidiHandler::sharedHandler(), nullptr);
  auto* s = dynamic_cast<PerformViewController*>(app.main().screen(ScreenSlot::kPerform));
  ASSERT_NE(s, nullptr);
  ASSERT_NE(s->pitchWheel(), nullptr) << "the tablet's wheels stand on the perform screen";
  receive({0xE0, 0, 100});
  app.render(512);
  const float bend = app.rack().getParamIdx(66, 0, 0);
  // This must stop the test: with the parameter still at its rest of 0.5 the wheel would match at
  // once and the wait below would prove nothing.
  ASSERT_NE(bend, 0.5f);
  EXPECT_TRUE(test::runEventLoopUntil([&] { return s->pitchWheel()->value() == bend; }, 2.0));
}

// The perform and X/Y screens of each family at 1x and 2x: the whole window and each screen.
TEST(PerformScreensGallery, BothFamiliesAtBothScales) {
  for (DeviceFamily family : {DeviceFamily::kPhone, DeviceFamily::kTablet}) {
    AppHarness app(family);
    registerBuiltScreens();
    ASSERT_TRUE(app.start());
    MainViewController& main = app.main();
    AudioRack& rack = app.rack();
    // Wheels and puck away from their rests, so the marks and the puck show where they travel.
    rack.setParamIdx(67, 0, reference(0, 16), 0);
    rack.setParamIdx(16, 0, 0.8f, 0);
    rack.setParamIdx(66, 0, 0.3f, 0);
    rack.setParamIdx(68, 0, reference(0, 15), 0);
    // Parameter 16 is the target of both the modulation wheel and the pad's y axis, so the 0.8
    // above sets the wheel and the puck's height; x takes 0.3 from parameter 15.
    rack.setParamIdx(69, 0, reference(0, 16), 0);
    rack.setParamIdx(15, 0, 0.3f, 0);
    // Brings the new references and values to the screens before the first picture.
    main.updateController();
    const bool phone = family == DeviceFamily::kPhone;
    auto shoot = [&](const std::string& name, const QRect& area) {
      for (int scale : {1, 2}) {
        const QImage img = test::renderAt(*main.view(), scale, Qt::black);
        // The area is in points and the picture in pixels, so both corner and size are scaled: (0,
        // 40) with 480 x 124 becomes (0, 80) with 960 x 248 at 2x.
        const QImage part = img.copy(QRect(area.topLeft() * scale, area.size() * scale));
        const std::string path = test::screenshotPath(name, family, scale);
        // A failed save leaves only this lambda: the remaining scale of this name is skipped and
        // the test goes on to the next picture.
        ASSERT_TRUE(part.save(QString::fromStdString(path))) << path;
      }
    };
    if (phone) {
      main.showPerformView(nullptr);
      shoot("perform-window", main.view()->rect());
      shoot("perform", main.lastViewController()->view()->geometry());
      main.showXYView(nullptr);
      shoot("xy-window", main.view()->rect());
      shoot("xy", main.lastViewController()->view()->geometry());
    } else {
      // The tablet's window holds both screens at once, so one picture of it is enough.
      shoot("perform-window", main.view()->rect());
      shoot("perform", main.screen(ScreenSlot::kPerform)->view()->geometry());
      shoot("xy", main.screen(ScreenSlot::kXY)->view()->geometry());
    }
  }
}

}  // namespace
