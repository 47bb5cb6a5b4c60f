/*
 * Marks a key in shown_ when its press is posted to the main thread; the release then goes by that
 * mark alone, not by the performer or setting of the moment.
 */
#include "app/delegate/NoteRouter.h"

#include "common/MainThread.h"
#include "host/rack/AudioRack.h"
#include "ui/keyboard/KeyboardPorts.h"

namespace fenz {

void NoteRouter::keyOn(int64_t time, uint16_t key, float velocity, int performer) {
  if (key >= kKeys) return;
  if (showsNotes_.load(std::memory_order_relaxed) && performer == playingPerformer_.load(std::memory_order_relaxed)) {
    shown_[key].store(true, std::memory_order_relaxed);
    Display* display = &display_;
    postToMainThread([display, key, velocity, time] { display->showMidiKeyOn(key, velocity, time); });
    return;
  }
  rack_.keyOn(time, key, velocity, performer, kSourceMidi);
}

void NoteRouter::keyOff(int64_t time, uint16_t key, int performer) {
  if (key >= kKeys) return;
  // Reads and clears the mark in one step, so a second release of the same key goes to the rack.
  if (shown_[key].exchange(false, std::memory_order_relaxed)) {
    Display* display = &display_;
    postToMainThread([display, key, time] { display->showMidiKeyOff(key, time); });
    return;
  }
  rack_.keyOff(time, key, performer, kSourceMidi);
}

}  // namespace fenz
