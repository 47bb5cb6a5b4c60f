#include <gtest/gtest.h>

#include "app/main/LoopWork.h"
#include "common/RenderThread.h"

namespace {

using fenz::LoopWorkState;

bool gApplied = false;
bool parkedMidi() {
  return gApplied;
}

TEST(LoopWork, TheWheelsFollowOnlyWhatMidiChangedOnAFastMachineWithWheelsInView) {
  struct Case {
    bool applied, fast, tablet, performShown, wheels;
  } cases[] = {
      {true, true, true, false, true},    // the tablet's X/Y screen is always in view
      {true, true, false, true, true},    // the phone shows a perform screen
      {true, true, false, false, false},  // the phone shows another screen
      {true, false, true, true, false},   // a slow machine does not redraw after MIDI
      {false, true, true, true, false},   // nothing was applied
  };
  for (const Case& c : cases) {
    LoopWorkState s;
    s.applyParkedMidi = parkedMidi;
    s.fastDevice = c.fast;
    s.wheelsAlwaysShown = c.tablet;
    s.performScreenShown = c.performShown;
    gApplied = c.applied;
    {
      fenz::RenderScope render;  // the allocation guard watches the render thread's work
      fenz::audioLoopWork(&s);
    }
    EXPECT_EQ(fenz::takeWheelsChanged(s), c.wheels);
    EXPECT_FALSE(fenz::takeWheelsChanged(s)) << "taken once";
  }
  LoopWorkState none;  // before MIDI exists
  fenz::audioLoopWork(&none);
  EXPECT_FALSE(fenz::takeWheelsChanged(none));
}

}  // namespace
