// The keyboard model through the real rack: touches become note-ons of the keyboard's performer,
// queued at the sample time plus the lag rounded up to the raster, and lifting the fingers ends
// the notes.

#include <gtest/gtest.h>

#include "engine/core/AudioEvent.h"
#include "engine/perform/AudioPerformer.h"
#include "host/rack/RackTestKit.h"
#include "support/TempDir.h"
#include "ui/keyboard/KeyboardModel.h"
#include "ui/keyboard/KeyboardRackAdapter.h"
#include "ui/keyboard/KeyboardTestKit.h"

namespace fenz::ui::test {
namespace {

TEST(KeyboardThroughTheRack, ThreeFingersQueueThreeNotesForTheKeyboardsPerformer) {
  fenz::test::RackRig rig;  // raster 64
  fenz::test::TempDir folder;
  rig.rack.loadDefaultBank(0, folder.path());
  rig.rack.selectProgram(0, 0);
  rig.rack.setSampleLag(300);
  rig.setClock(1000);

  KeyboardRackAdapter rack(rig.rack);
  KeyboardHostClock clock(rig.host());
  TestRoles roles;
  roles.performer = 0;  // the performer keyboard of instrument 0
  KeyboardModel model(DeviceFamily::kTablet, KeyboardKind::kMain, rack, clock);
  model.setRoles(&roles);
  model.setUp({0.0f, 0.0f, 0.0f, 200.0f}, 1024.0f);

  const float w = model.dims().whiteKeyWidth;
  const KeyboardTouch chord[] = {{1, {7.5f * w, 180.0f}, {}, KeyTouchPhase::kBegan},
                                 {2, {9.5f * w, 180.0f}, {}, KeyTouchPhase::kBegan},
                                 {3, {11.5f * w, 180.0f}, {}, KeyTouchPhase::kBegan}};
  model.touchesBegan(chord);
  const int keys[] = {60, 64, 67};
  AudioEventRef notes[3];
  const AudioPerformer& perf = *rig.rack.getPerformer(0);
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(keys[i]);
    EXPECT_TRUE(rig.rack.isKeyOn(static_cast<uint16_t>(keys[i]), 0));
    EXPECT_FALSE(rig.rack.isKeyOn(static_cast<uint16_t>(keys[i]), 1));
    notes[i] = perf.key(keys[i]).events[0];
    ASSERT_TRUE(notes[i].refersToLiveNote());
    EXPECT_EQ(notes[i].event->type, AudioEvent::kEventOn);
    EXPECT_EQ(notes[i].event->key, keys[i]);
    EXPECT_EQ(notes[i].event->time, 1344);  // 1000 + 300, rounded up to the raster of 64
  }
  // Echoed to MIDI out as played on screen, at the press time.
  const std::vector<fenz::test::MidiCall> echoed = rig.midi.take();
  ASSERT_EQ(echoed.size(), 3u);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(echoed[static_cast<size_t>(i)].kind, 'n');
    EXPECT_EQ(echoed[static_cast<size_t>(i)].time, 1000);
    EXPECT_EQ(echoed[static_cast<size_t>(i)].number, keys[i]);
  }
  rig.render(4096);
  EXPECT_EQ(rig.engine.countActiveVoices(), 3);

  const KeyboardTouch up[] = {
      {1, {}, {}, KeyTouchPhase::kEnded}, {2, {}, {}, KeyTouchPhase::kEnded}, {3, {}, {}, KeyTouchPhase::kEnded}};
  model.touchesEnded(up);
  for (int k : keys) EXPECT_FALSE(rig.rack.isKeyOn(static_cast<uint16_t>(k), 0)) << k;
  EXPECT_EQ(rig.midi.take().size(), 3u);
  // The notes play out their release and end.
  for (int block = 0; block < 200 && rig.engine.countActiveVoices() > 0; ++block) rig.render(4096);
  EXPECT_EQ(rig.engine.countActiveVoices(), 0);
  EXPECT_TRUE(model.keyDownsSet().empty());
}

}  // namespace
}  // namespace fenz::ui::test
