// The editor end to end: a knob turned on the filter page reaches the engine through the real rack,
// and the next block that is rendered sounds different from the same block rendered without the
// turn.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "app/screens/editor/EditViewController.h"
#include "app/screens/editor/EditorScreens.h"
#include "app/screens/editor/pages/FilterViewController1.h"
#include "app/support/AppHarness.h"
#include "ui/controls/FenzButton.h"
#include "ui/support/Touches.h"
#include "ui/time/UiClock.h"

namespace {

using namespace fenz;
using fenz::test::touchAt;
using ui::TouchPhase;

constexpr int kCutoff = 15;
constexpr uint32_t kBlock = 4096;

// A point at that angle (clockwise from straight up) around the knob's centre, far out.
QPointF around(const QWidget& knob, double angle) {
  const QPointF c(knob.width() / 2.0, knob.height() / 2.0);
  return c + QPointF(150 * std::sin(angle), -150 * std::cos(angle));
}

// Turns the knob by hand, in handled moves 0.1 s apart, from its angle up past its upper stop.
void turnUp(FenzButton& knob) {
  double t = ui::uiClock().now() + 1.0;
  double a = knob.angle();
  knob.touchesBegan(touchAt(TouchPhase::kBegan, around(knob, a), t));
  while (a < knob.maxAngle() + 0.3) {
    a += 0.25;
    t += 0.1;
    knob.touchesMoved(touchAt(TouchPhase::kMoved, around(knob, a), t));
  }
  knob.touchesEnded(touchAt(TouchPhase::kEnded, around(knob, a), t + 0.1));
}

// The brightness of a block: the RMS of the left channel's frame-to-frame difference over the RMS
// of the channel (for a sine of frequency f about 2 pi f / 44100; what a low-pass filter lowers).
double brightness(const std::vector<int16_t>& stereo) {
  double diff = 0, level = 0;
  for (size_t k = 2; k < stereo.size(); k += 2) {
    const double d = stereo[k] - stereo[k - 2];
    diff += d * d;
    level += static_cast<double>(stereo[k]) * stereo[k];
  }
  return level > 0 ? std::sqrt(diff / level) : 0.0;
}

double rms(const std::vector<int16_t>& stereo) {
  double level = 0;
  for (size_t k = 0; k < stereo.size(); k += 2) level += static_cast<double>(stereo[k]) * stereo[k];
  return std::sqrt(level / static_cast<double>(stereo.size() / 2));
}

struct Played {
  std::vector<int16_t> before, after;  // the block before the turn, the block after it
  std::vector<int16_t> later;          // a block a second later
  float cutoffBefore = 0, cutoffAfter = 0;
};

// The phone's editor on its filter page, a note held, a block rendered, the knob turned (or not)
// and the next block rendered.
Played play(bool turn) {
  Played r;
  test::AppHarness app(ui::DeviceFamily::kPhone);
  registerEditorScreens();
  if (!app.start()) return r;
  MainViewController& main = app.main();
  main.showEditView(nullptr);
  auto& editor = *dynamic_cast<EditViewController*>(main.screen(ScreenSlot::kEdit));
  editor.showFilter(nullptr);
  auto* knob = qobject_cast<FenzButton*>(editor.filterViewController1()->control(0));
  if (!knob) return r;
  main.keysView()->pressKey(48, kSourceScreen);
  std::vector<int16_t> settle(2 * kBlock);
  for (int k = 0; k < 8; ++k) app.output->step(kBlock, settle.data());
  r.before.resize(2 * kBlock);
  app.output->step(kBlock, r.before.data());
  r.cutoffBefore = app.rack().getParamIdx(kCutoff, 0, 0);
  if (turn) turnUp(*knob);
  r.cutoffAfter = app.rack().getParamIdx(kCutoff, 0, 0);
  r.after.resize(2 * kBlock);
  app.output->step(kBlock, r.after.data());
  r.later.resize(2 * kBlock);
  for (int k = 0; k < 11; ++k) app.output->step(kBlock, r.later.data());
  main.keysView()->releaseKey(48, kSourceScreen);
  return r;
}

TEST(EditorSound, TurningTheCutoffKnobChangesTheNextRenderedBlock) {
  const Played still = play(false);
  const Played turned = play(true);
  ASSERT_FALSE(still.before.empty());
  ASSERT_FALSE(turned.before.empty());
  EXPECT_GT(rms(still.before), 300.0) << "a note sounds";
  EXPECT_LT(turned.cutoffBefore, 0.5f) << "a dark sound to open";
  EXPECT_FLOAT_EQ(turned.cutoffAfter, 1.0f) << "the knob at its upper stop sets parameter 15 of group 0 to 1";
  EXPECT_FLOAT_EQ(still.cutoffAfter, still.cutoffBefore);
  // Up to the turn both runs render the same sound; the block after it differs and is brighter.
  // The voice glides to a new cutoff over the time since the last change (here the whole note so
  // far), so the filter opens fully only later.
  EXPECT_EQ(turned.before, still.before);
  EXPECT_NE(turned.after, still.after);
  EXPECT_GT(brightness(turned.after), 1.05 * brightness(still.after));
  EXPECT_GT(brightness(turned.later), 2.0 * brightness(still.later))
      << brightness(turned.later) << " " << brightness(still.later);
}

}  // namespace
