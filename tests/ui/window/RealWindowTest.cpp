// The parameter controls in a real window on an X server (run under xvfb-run): the mouse drags a
// knob, clicks a stepper's "+" and drags a slider through the window system, as a user does, and
// the real rack's parameters follow.
#define QTEST_QPA_MOUSE_HANDLING
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QScreen>
#include <QTest>
#include <atomic>
#include <cmath>
#include <mutex>

#include "engine/core/AudioEngine.h"
#include "host/rack/AudioRack.h"
#include "ui/controls/FenzButton.h"
#include "ui/controls/FenzDigiControl.h"
#include "ui/controls/FenzDigiSlider.h"
#include "ui/lcd/DigiButton.h"
#include "ui/lcd/DigiColor.h"
#include "ui/lcd/DigiSlider.h"
#include "ui/page/ElementViewController.h"

namespace {

// The synthesizer's filter cutoff (continuous), filter type (seven modes) and volume, group 0.
constexpr int kCutoff = 15;
constexpr int kFilterType = 18;
constexpr int kVolume = 71;

// The shared rack on an engine of the test's own, set up as start-up does; no audio output.
class SharedRack {
 public:
  SharedRack() : engine_(44100.0f, 2, 256, 64, 16) {
    AudioRackHost host;
    host.engine = &engine_;
    host.engineLock = &lock_;
    host.sampleClock = [](void*) -> int64_t { return 0; };
    AudioRack& rack = AudioRack::create(host, AudioRackOptions{FENZ_RESOURCE_DIR});
    rack.setCountPerformer(3);
    rack.setInstruments(0, 0, 1);
    rack.initPerformer(0, 0, 0, 128);
    rack.initPerformer(1, 0, 0, 128);
    rack.initArpeggiatorForInstrument(0, 0, 1);
    rack.initPerformer(2, 0, 0, 128);
  }
  ~SharedRack() { AudioRack::destroy(); }
  AudioRack& rack() { return *AudioRack::sharedRack(); }

 private:
  std::mutex lock_;
  AudioEngine engine_;
};

void ground(QWidget* w, const QColor& colour) {
  QPalette p = w->palette();
  p.setColor(QPalette::Window, colour);
  w->setPalette(p);
  w->setAutoFillBackground(true);
}

class SoundPage : public ElementViewController {
 public:
  FenzButton* knob = nullptr;
  FenzDigiControl* stepper = nullptr;
  FenzDigiSlider* slider = nullptr;

 protected:
  QWidget* loadView() override {
    // The LCD controls on the LCD's pale ground; the knob, whose title is white, in a well of the
    // deep ground the pages give it.
    auto* v = new QWidget;
    v->resize(420, 200);
    v->setWindowTitle("FenzSynth controls");
    ground(v, DigiColor::backgroundColor());
    auto* well = new QWidget(v);
    well->setGeometry(0, 0, 136, 200);
    ground(well, QColor(33, 36, 70));
    knob = new FenzButton(well);
    knob->setObjectName("control1");
    knob->setGeometry(20, 20, 96, 96);
    stepper = new FenzDigiControl(v);
    stepper->setObjectName("control2");
    stepper->setGeometry(140, 40, 200, 44);
    slider = new FenzDigiSlider(v);
    slider->setObjectName("control3");
    slider->setGeometry(360, 20, 40, 160);
    return v;
  }
  void viewDidLoad() override {
    ElementViewController::viewDidLoad();
    setControlIdx(0, kCutoff, 0, 0);
    setControlIdx(1, kFilterType, 0, 0);
    setControlIdx(2, kVolume, 0, 0);
    updateGuiFromParams();
  }
};

TEST(RealWindow, TheMouseTurnsAKnobStepsAStepperAndDragsASliderBoundToTheRack) {
  ASSERT_EQ(QGuiApplication::platformName(), "xcb") << "run under xvfb-run with QT_QPA_PLATFORM=xcb";
  SharedRack shared;
  AudioRack& rack = shared.rack();
  ASSERT_TRUE(rack.isDiscreteParamIdx(kFilterType, 0, 0));
  ASSERT_FALSE(rack.isDiscreteParamIdx(kCutoff, 0, 0));
  rack.setParamIdx(kCutoff, 0, 0.5f, 0);
  rack.setParamIdx(kFilterType, 0, 0.0f, 0);
  rack.setParamIdx(kVolume, 0, 0.5f, 0);

  SoundPage page;
  QWidget* window = page.view();
  window->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
  EXPECT_NEAR(page.knob->value(), 0.5f, 1e-6);

  // A quarter turn clockwise from the top, one move every 60 ms (the knob takes one per 50 ms).
  const QPoint c(48, 48);
  QTest::mousePress(page.knob, Qt::LeftButton, {}, c + QPoint(0, -40));
  for (int k = 1; k <= 8; ++k) {
    QTest::qWait(60);
    const double a = (M_PI / 2) * k / 8;
    QTest::mouseMove(page.knob, c + QPoint(static_cast<int>(40 * std::sin(a)), static_cast<int>(-40 * std::cos(a))));
  }
  QTest::mouseRelease(page.knob, Qt::LeftButton, {}, c + QPoint(40, 0));
  // A quarter of a circle is pi/2 of the 5-radian sweep.
  EXPECT_NEAR(rack.getParamIdx(kCutoff, 0, 0), 0.5f + M_PI / 2 / 5, 0.03);
  EXPECT_NEAR(page.knob->value(), rack.getParamIdx(kCutoff, 0, 0), 1e-6);

  const int steps = rack.getStepsParamIdx(kFilterType, 0, 0);
  QTest::mouseClick(page.stepper->digiInc(), Qt::LeftButton, {}, QPoint(15, 15));
  EXPECT_NEAR(rack.getParamIdx(kFilterType, 0, 0), 1.0f / static_cast<float>(steps - 1), 1e-5);
  EXPECT_STRNE(page.stepper->digiLabel()->digiTitle(), "");

  // Up 60 of the track's 150 points.
  DigiSlider* bar = page.slider->slider();
  QTest::mousePress(bar, Qt::LeftButton, {}, QPoint(15, 120));
  QTest::mouseMove(bar, QPoint(15, 90));
  QTest::mouseMove(bar, QPoint(15, 60));
  QTest::mouseRelease(bar, Qt::LeftButton, {}, QPoint(15, 60));
  EXPECT_NEAR(rack.getParamIdx(kVolume, 0, 0), 0.5f + 60.0f / 150.0f, 1e-4);

  // What the X server shows, for people to look at.
  QTest::qWait(50);
  QDir().mkpath(FENZ_SCREENSHOT_DIR);
  const QPixmap shot = window->screen()->grabWindow(window->winId());
  EXPECT_FALSE(shot.isNull());
  shot.save(FENZ_SCREENSHOT_DIR "/window-xcb.png");
}

}  // namespace
