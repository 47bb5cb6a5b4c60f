// Links the engine alone: proves it needs nothing beyond the standard library and zlib.
#include "engine/core/AudioEngine.h"

int main() {
  AudioEngine engine(44100.0f, 2, 256, 64, 4);
  short out[512];
  return engine.calc(out, 256, nullptr, 10);
}
