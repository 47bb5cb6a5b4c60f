/*
 * Applies the parked MIDI values on slow machines too; only a fast one with wheels in view goes on
 * to raise the flag.
 */
#include "app/main/LoopWork.h"

namespace fenz {

void audioLoopWork(void* context) {
  auto* s = static_cast<LoopWorkState*>(context);
  if (!s || !s->applyParkedMidi || !s->applyParkedMidi()) return;
  if (!s->fastDevice.load(std::memory_order_relaxed)) return;
  if (s->wheelsAlwaysShown.load(std::memory_order_relaxed) || s->performScreenShown.load(std::memory_order_relaxed))
    s->wheelsChanged.store(true, std::memory_order_release);
}

}  // namespace fenz
