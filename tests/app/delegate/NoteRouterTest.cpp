/*
 * Checks where a note from the MIDI thread goes: to the display by way of the main thread, or
 * straight to the rack. Two recording fakes turn each call into a short string, so a test compares
 * whole sequences at once. The fixture installs a Qt poster, makes the router's calls on a real
 * second thread, and then runs the event loop until the posted display calls have arrived.
 */
#include <gtest/gtest.h>

#include <mutex>
#include <thread>

#include "app/delegate/NoteRouter.h"
#include "app/support/AppTestKit.h"
#include "platform/main_thread/QtMainThreadPoster.h"
#include "ui/keyboard/KeyboardPorts.h"

namespace {

using namespace fenz;

// The rack's key calls as the MIDI thread makes them.
class RecordingRack final : public ui::KeyboardRack {
 public:
  void keyOn(int64_t t, uint16_t key, float, int performer, int source) override {
    note("on", t, key, performer, source);
  }
  void keyOff(int64_t t, uint16_t key, int performer, int source) override { note("off", t, key, performer, source); }
  bool isKeyOn(uint16_t, int) const override { return false; }
  int getPerformerMode(int) const override { return 0; }
  float getParamIdx(int, int, int) const override { return 0; }
  void setParamIdx(int, int, float, int) override {}
  // Hands out a copy made under the lock, so the caller can compare it without holding the lock.
  std::vector<std::string> calls() {
    std::lock_guard<std::mutex> g(m_);
    return calls_;
  }

 private:
  // The velocity is left out: time 5, key 60, performer 0 and source 1 become "on 5 60 p0 s1".
  void note(const char* what, int64_t t, uint16_t key, int p, int source) {
    std::lock_guard<std::mutex> g(m_);
    calls_.push_back(std::string(what) + " " + std::to_string(t) + " " + std::to_string(key) + " p" +
                     std::to_string(p) + " s" + std::to_string(source));
  }
  std::mutex m_;
  std::vector<std::string> calls_;
};

class RecordingDisplay final : public NoteRouter::Display {
 public:
  std::vector<std::string> shown;  // main thread only
  // A call on the wrong thread is counted here and still recorded, so a test can check order and
  // thread separately.
  int offMain = 0;
  void showMidiKeyOn(uint16_t key, float v, int64_t t) override {
    if (!test::onMainThread()) ++offMain;
    // The velocity is written in whole hundredths, 0.5 as v50, which keeps float comparison out of
    // the expected strings.
    shown.push_back("on " + std::to_string(t) + " " + std::to_string(key) + " v" + std::to_string(int(v * 100)));
  }
  void showMidiKeyOff(uint16_t key, int64_t t) override {
    if (!test::onMainThread()) ++offMain;
    shown.push_back("off " + std::to_string(t) + " " + std::to_string(key));
  }
};

class NoteRules : public testing::Test {
 protected:
  // The members exist before this body runs and outlive the destructor's body, so the global
  // pointer is set and cleared while the poster is alive.
  NoteRules() { setMainThreadPoster(&poster); }
  ~NoteRules() override { setMainThreadPoster(nullptr); }
  // Runs the MIDI thread's calls, then lets the main thread take what they posted.
  void fromMidiThread(const std::function<void()>& calls, size_t shownAfter) {
    std::thread midi(calls);
    // Joined before the loop runs: every router call has returned by then, and only posted work is
    // left to wait for.
    midi.join();
    EXPECT_TRUE(test::runEventLoopUntil([&] { return display.shown.size() >= shownAfter; }, 5.0));
    // One more pass, so that a call beyond the expected number also lands in the record and spoils
    // the comparison.
    QCoreApplication::processEvents();
  }
  QtMainThreadPoster poster;
  RecordingRack rack;
  RecordingDisplay display;
  // Declared after the rack and the display it is built on, so it is destroyed before them.
  NoteRouter router{rack, display};
};

TEST_F(NoteRules, APlayingKeyboardsNoteIsShownOnAFastMachine) {
  router.setShowsNotes(true);
  router.setPlayingPerformer(0);
  fromMidiThread(
      [&] {
        router.keyOn(100, 60, 0.5f, 0);
        router.keyOn(110, 64, 1.0f, 0);
        router.keyOff(120, 60, 0);
        router.keyOff(130, 64, 0);
      },
      4);
  EXPECT_EQ(display.shown, (std::vector<std::string>{"on 100 60 v50", "on 110 64 v100", "off 120 60", "off 130 64"}));
  EXPECT_EQ(display.offMain, 0);
  EXPECT_TRUE(rack.calls().empty());
}

TEST_F(NoteRules, OtherNotesGoStraightToTheRackWithSourceOne) {
  struct Case {
    bool fast;
    int playing, performer;
  } cases[] = {
      {false, 0, 0},  // a 412 MHz machine shows nothing
      {true, 1, 0},   // the other keyboard's performer
      {true, 0, 2},   // the sequencer's
  };
  for (const Case& c : cases) {
    RecordingRack r;
    RecordingDisplay d;
    NoteRouter n(r, d);
    n.setShowsNotes(c.fast);
    n.setPlayingPerformer(c.playing);
    std::thread midi([&] {
      n.keyOn(5, 60, 0.5f, c.performer);
      n.keyOff(9, 60, c.performer);
    });
    midi.join();
    // Gives a display call posted by mistake its chance to run; without this, shown would be empty
    // whatever the router did.
    QCoreApplication::processEvents();
    const std::string p = std::to_string(c.performer);
    EXPECT_EQ(r.calls(), (std::vector<std::string>{"on 5 60 p" + p + " s1", "off 9 60 p" + p + " s1"}));
    EXPECT_TRUE(d.shown.empty());
  }
}

TEST_F(NoteRules, AShownNotesReleaseFollowsItsPressAcrossAKeyboardSwap) {
  router.setShowsNotes(true);
  router.setPlayingPerformer(0);
  fromMidiThread([&] { router.keyOn(1, 48, 0.5f, 0); }, 1);
  router.setPlayingPerformer(1);  // the transposing keyboard took the playing place
  // Performer 0 no longer has the playing place, so a fresh note of its would go to the rack. This
  // release must go to the display all the same, because its press was shown there.
  fromMidiThread([&] { router.keyOff(2, 48, 0); }, 2);
  EXPECT_EQ(display.shown.back(), "off 2 48");
  EXPECT_TRUE(rack.calls().empty()) << "the keyboard that shows the key releases it";
}

TEST_F(NoteRules, KeysOutsideMidiAreIgnored) {
  // With showing off, a valid key goes to the rack, so an empty rack proves that 128, one past the
  // last MIDI key, and 300 were dropped.
  router.setShowsNotes(false);
  router.keyOn(1, 128, 0.5f, 0);
  router.keyOff(1, 300, 0);
  EXPECT_TRUE(rack.calls().empty());
}

}  // namespace
