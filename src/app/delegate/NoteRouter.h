#pragma once
// The note rules for MIDI input. A note for the performer of the keyboard now playing goes
// through that keyboard on a fast machine, so the player sees the key: its press and release are
// posted to the main thread, in order. Every other note goes straight to the rack on the calling
// thread (the MIDI thread), with source 1.
//
// The MIDI thread never reads the keyboards or the main screen: the main screen publishes the
// playing keyboard's performer here, and which notes were handed to a keyboard is kept per key, so
// a note's release follows its press even when the keyboards changed places in between (the
// keyboard that shows the key releases it, to the performer it was pressed for).

#include <atomic>
#include <cstdint>

namespace fenz {

namespace ui {
class KeyboardRack;
}

class NoteRouter {
 public:
  // The main thread's side: the keyboard that shows MIDI notes.
  class Display {
   public:
    virtual ~Display() = default;
    // Presses the key on the playing keyboard with source 1.
    virtual void showMidiKeyOn(uint16_t key, float velocity, int64_t time) = 0;
    // Releases the key, pressed with source 1, from whichever keyboard holds it.
    virtual void showMidiKeyOff(uint16_t key, int64_t time) = 0;
  };

  static constexpr int kKeys = 128;

  NoteRouter(ui::KeyboardRack& rack, Display& display) : rack_(rack), display_(display) {}

  // ---- published by the main thread
  void setPlayingPerformer(int performer) { playingPerformer_.store(performer, std::memory_order_relaxed); }
  int playingPerformer() const { return playingPerformer_.load(std::memory_order_relaxed); }
  // Fast machines (600 MHz and more) show MIDI notes on the keyboard.
  void setShowsNotes(bool on) { showsNotes_.store(on, std::memory_order_relaxed); }

  // ---- the MIDI threads
  void keyOn(int64_t time, uint16_t key, float velocity, int performer);
  void keyOff(int64_t time, uint16_t key, int performer);

 private:
  ui::KeyboardRack& rack_;
  Display& display_;
  std::atomic<int> playingPerformer_{0};
  std::atomic<bool> showsNotes_{false};
  std::atomic<bool> shown_[kKeys] = {};  // handed to the keyboard, not yet released
};

}  // namespace fenz
