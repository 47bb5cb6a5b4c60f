/*
 * Fills the pitch ratio table during static initialisation: key 69 gives 1, key 81 gives 2, key 57
 * gives 0.5.
 */
#include "engine/core/AudioEvent.h"

#include <cmath>

namespace {
struct ScaleInit {
  ScaleInit() {
    for (int k = 0; k < AudioEvent::kNumKeys; ++k)
      AudioEvent::scale[k] = std::exp2(static_cast<float>(k - 69) * (1.0f / 12.0f));
  }
};
}  // namespace

float AudioEvent::scale[AudioEvent::kNumKeys];
float AudioEvent::masterTune440 = 440.0f;
std::atomic<uint64_t> AudioEvent::nextId{0};
static ScaleInit scaleInit;
