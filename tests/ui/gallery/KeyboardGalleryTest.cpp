// Pictures of the on-screen keyboard for people to look at: both families at all four widths, a
// chord held from the screen and notes lit from MIDI, then the same scrolled an octave down (the
// lit keys move with their keys), at 1x and 2x, into screenshots/ui. The checks are that each lit
// key's picture differs from the unlit keyboard at its key and nowhere else is touched.
#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <string>

#include "ui/keyboard/KeyboardViewRig.h"

namespace fenz::ui::test {
namespace {

// Played from the screen: C, E and G#; from MIDI: D#, F, A# and B, all in the octave at the window's
// left edge.
constexpr int kScreenKeys[] = {60, 64, 68};
constexpr int kMidiKeys[] = {63, 65, 70, 71};

// The band of the container that the keyboard covers.
QImage grab(const KeyboardViewRig& rig, int scale) {
  const QRect band(0, rig.view->y(), rig.container->width(), rig.view->height());
  QImage img(band.size() * scale, QImage::Format_ARGB32_Premultiplied);
  img.setDevicePixelRatio(scale);
  img.fill(Qt::black);
  rig.container->render(&img, QPoint(), QRegion(band));
  return img;
}

QPoint inBand(const KeyboardViewRig& rig, int midiKey) {
  return rig.containerPointFor(midiKey) - QPoint(0, rig.view->y());
}

void save(const QImage& img, const std::string& name) {
  QDir().mkpath(FENZ_SCREENSHOT_DIR);
  const std::string path = std::string(FENZ_SCREENSHOT_DIR) + "/" + name + ".png";
  ASSERT_TRUE(img.save(QString::fromStdString(path))) << path;
}

class KeyboardGallery : public testing::TestWithParam<std::tuple<DeviceFamily, int>> {};

TEST_P(KeyboardGallery, KeysLitFromTheScreenAndFromMidi) {
  const auto [family, widthIdx] = GetParam();
  KeyboardViewOptions o;
  o.family = family;
  o.widthIdx = widthIdx;
  KeyboardViewRig rig(o);
  const std::string name = std::string("keyboard-") + (family == DeviceFamily::kPhone ? "phone" : "tablet") + "-w" +
                           std::to_string(widthIdx);
  const QImage unlit = grab(rig, 1);

  TouchEvent chord;
  int id = 1;
  for (int k : kScreenKeys) {
    const QPointF p = rig.pointFor(k);
    ASSERT_GE(p.x(), 0.0) << k << " is not in sight";
    chord.touches.push_back(KeyboardViewRig::touches(TouchPhase::kBegan, {{id++, p}}).touches[0]);
  }
  rig.view->touchesBegan(chord);
  for (int k : kMidiKeys) rig.view->pressKey(k, 0.8f, rig.clock.now, 1);
  for (int k : kScreenKeys) EXPECT_TRUE(rig.view->isKeyDown(k)) << k;
  for (int k : kMidiKeys) EXPECT_TRUE(rig.view->isKeyDown(k)) << k;

  for (int scale : {1, 2}) save(grab(rig, scale), name + "@" + std::to_string(scale) + "x");
  // Each lit key shows at its key; an unplayed key between them (D) and the keys past them do not.
  const QImage lit = grab(rig, 1);
  for (int k : {60, 63, 64, 65, 68, 70, 71}) {
    const QPoint at = inBand(rig, k);
    EXPECT_NE(lit.pixel(at), unlit.pixel(at)) << "key " << k << " is not lit";
  }
  for (int k : {62, 66, 67, 69, 72}) {
    const QPoint at = inBand(rig, k);
    if (at.x() < 0) continue;
    EXPECT_EQ(lit.pixel(at), unlit.pixel(at)) << "key " << k << " is lit";
  }

  // An octave lower: the view re-centres and the lit keys go with their keys.
  rig.view->scrollOctDec();
  for (int scale : {1, 2}) save(grab(rig, scale), name + "-scrolled@" + std::to_string(scale) + "x");
  const QImage scrolled = grab(rig, 1);
  for (int k : {60, 64, 68, 71}) {
    const QPoint at = inBand(rig, k);
    if (at.x() < 0) continue;
    EXPECT_NE(scrolled.pixel(at), unlit.pixel(at)) << "key " << k << " lost its light when scrolled";
  }
}

INSTANTIATE_TEST_SUITE_P(FamiliesAndWidths, KeyboardGallery,
                         testing::Combine(testing::Values(DeviceFamily::kTablet, DeviceFamily::kPhone),
                                          testing::Values(0, 1, 2, 3)),
                         [](const auto& info) {
                           return std::string(std::get<0>(info.param) == DeviceFamily::kPhone ? "Phone" : "Tablet") +
                                  "Width" + std::to_string(std::get<1>(info.param));
                         });

}  // namespace
}  // namespace fenz::ui::test
