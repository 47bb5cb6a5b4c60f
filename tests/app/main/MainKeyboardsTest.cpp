// MIDI notes shown on the keyboards: each note-off finds the key its note-on pressed.

#include <gtest/gtest.h>

#include "app/support/AppHarness.h"

namespace {

using namespace fenz;
using fenz::test::AppHarness;

class MainKeyboards : public testing::Test {
 protected:
  MainKeyboards() {
    // Screens are registered before start, so they exist when the main screen first asks for them.
    // EXPECT is used because a fatal ASSERT cannot return from a constructor.
    app.registerAllScreens();
    EXPECT_TRUE(app.start());
  }
  MainViewController& main() { return app.main(); }
  AudioRack& rack() { return app.rack(); }
  AppHarness app{ui::DeviceFamily::kTablet};
};

TEST_F(MainKeyboards, EveryShownMidiNoteEndsAlsoOutsideTheKeysOnScreen) {
  KeyboardView& keys = *main().keysView();
  const int performer = keys.getPerformerIdx();
  // The list includes both ends of the MIDI note range, 0 and 127.
  for (uint16_t key : {0, 35, 36, 60, 112, 113, 127}) {
    SCOPED_TRACE(key);
    main().showMidiKeyOn(key, 0.5f, 0);
    ASSERT_TRUE(rack().isKeyOn(key, performer));
    main().showMidiKeyOff(key, 0);
    EXPECT_FALSE(rack().isKeyOn(key, performer));
    EXPECT_TRUE(keys.model().keyDownsSet().empty());
  }
}

TEST_F(MainKeyboards, AfterASwapTheNoteOffFindsTheMidiPressNotTheScreensKey) {
  main().showMidiKeyOn(60, 0.5f, 0);
  KeyboardView* midiKeys = main().keysView();
  main().swapKeyViews();
  KeyboardView* playing = main().keysView();
  // With one and the same view the checks below could not tell the two presses apart.
  ASSERT_NE(playing, midiKeys);
  playing->pressKey(60, kSourceScreen);  // the same key held on screen on the keyboard now playing
  // Key 60 is now down in two views. The note-off must go to the view that took the note-on,
  // although another one is in play.
  main().showMidiKeyOff(60, 0);
  EXPECT_FALSE(midiKeys->isKeyDown(60));
  EXPECT_FALSE(rack().isKeyOn(60, midiKeys->getPerformerIdx()));
  EXPECT_TRUE(playing->isKeyDown(60));
  EXPECT_TRUE(rack().isKeyOn(60, playing->getPerformerIdx()));
}

}  // namespace
