#pragma once
// The work the render callback does before each render: apply the MIDI controller values parked
// by the MIDI input, and when that changed something on a fast machine, note that the wheels on
// screen should follow. The render thread only sets a flag; a main-thread timer redraws the
// wheels (updateWheels) when it finds the flag set. Nothing here allocates, logs or posts; each
// value applied takes the engine lock for its write, as the render right after it takes it.

#include <atomic>

namespace fenz {

struct LoopWorkState {
  // Applies the parked MIDI values; true when it applied any. Set before audio starts.
  bool (*applyParkedMidi)() = nullptr;
  // Published by the main thread.
  std::atomic<bool> fastDevice{false};          // 600 MHz and more
  std::atomic<bool> wheelsAlwaysShown{false};   // the tablet: the X/Y screen is always in view
  std::atomic<bool> performScreenShown{false};  // the phone: the screen shown has wheels
  // Set by the render thread, taken by the main thread.
  std::atomic<bool> wheelsChanged{false};
};

// The loop-work hook handed to the audio manager; context is the LoopWorkState.
void audioLoopWork(void* context);

// The main thread's side: true once per change the render thread noted.
inline bool takeWheelsChanged(LoopWorkState& s) {
  return s.wheelsChanged.exchange(false, std::memory_order_acquire);
}

}  // namespace fenz
