// Pictures of the tape screen for people to look at, on both families at 1x and 2x: WAVE and MIDI
// mode each with a take, its loop and the play line, a take recording, and the click panel. Each is
// the whole window and the screen's own area.
#include <gtest/gtest.h>

#include <QDir>
#include <QImage>

#include "media/tape/TapeTestKit.h"

namespace {

using namespace fenz;
using fenz::test::TapeRig;
using ui::DeviceFamily;

void shoot(TapeRig& rig, const std::string& name) {
  const bool phone = ui::isPhone();
  QWidget* v = rig.main().view();
  // The phone's screen stands under the menu; the tablet's in the right-hand panel.
  const QRect area = phone ? QRect(0, 40, 480, 124) : QRect(528, 50, 496, 200);
  for (int scale : {1, 2}) {
    QImage img(v->size() * scale, QImage::Format_ARGB32_Premultiplied);
    img.setDevicePixelRatio(scale);
    img.fill(Qt::black);
    v->render(&img);
    const QString family = phone ? "phone" : "tablet";
    const QString base = QString("%1/%2-%3@%4x").arg(FENZ_SCREENSHOT_DIR).arg(name.c_str()).arg(family).arg(scale);
    ASSERT_TRUE(img.save(base + "-window.png"));
    ASSERT_TRUE(img.copy(QRect(area.topLeft() * scale, area.size() * scale)).save(base + ".png"));
  }
}

TEST(TapeGallery, BothModesWithATakeAndTheClickPanelOnBothFamilies) {
  QDir().mkpath(FENZ_SCREENSHOT_DIR);
  for (DeviceFamily family : {DeviceFamily::kPhone, DeviceFamily::kTablet}) {
    SCOPED_TRACE(family == DeviceFamily::kPhone ? "phone" : "tablet");
    TapeRig rig({family});
    ASSERT_TRUE(rig.started);
    TapeSubviewController& tape = rig.panel();

    // A take recording: the progress bar.
    rig.tap(tape.recButton());
    rig.playPhrase({48, 55, 60, 64, 67, 72}, 9000);
    rig.wait(0.1);
    shoot(rig, "tape-recording");

    // WAVE: the take, a loop over its middle, playing.
    rig.tap(tape.recButton());
    rig.tap(tape.cycleButton());
    const fenz::media::LoopMarker m = tape.recView()->loopMarker();
    rig.drag(m.leftX + 2, m.rightX * 0.25);
    rig.drag(tape.recView()->loopMarker().rightX - 2, m.rightX * 0.7);
    rig.tap(tape.playButton());
    rig.render(4096 * 5);
    rig.wait(0.03);
    shoot(rig, "tape-wave");
    rig.tap(tape.playButton());

    // MIDI: a take of a phrase with a chord, a loop, playing.
    rig.tap(tape.midiButton());
    rig.tap(tape.recButton());
    rig.playPhrase({60, 62, 64, 65, 67});
    for (int k : {48, 52, 55}) rig.main().keysView()->pressKey(k, kSourceScreen);
    rig.render(22050);
    for (int k : {48, 52, 55}) rig.main().keysView()->releaseKey(k, kSourceScreen);
    rig.render(4096);
    rig.tap(tape.recButton());
    rig.tap(tape.cycleButton());
    rig.drag(tape.recView()->loopMarker().leftX + 2, tape.recView()->loopMarker().rightX * 0.3);
    rig.tap(tape.playButton());
    rig.render(44100 * 2);
    rig.wait(0.03);
    shoot(rig, "tape-midi");
    rig.tap(tape.playButton());

    // The click panel, its mode on with recording only and an accent every fourth beat.
    rig.tap(tape.clickButton());
    ClickSubviewController& click = *rig.tape().clickSubviewController();
    rig.tap(click.modeButton());
    rig.tap(click.modeButton());
    rig.rack().setParamIdx(1, 2, 3.0f / 5.0f, AudioManager::kClickInstrumentIdx);
    click.updateController();
    shoot(rig, "tape-click");
  }
}

}  // namespace
