#pragma once
// The arpeggiator's own random numbers (humanize, random algorithms): a 32-bit xorshift held by
// value, so a test can seed it and no other code shares its state.

#include <cstdint>

class ArpRandom {
 public:
  static constexpr uint32_t kDefaultSeed = 0x9E3779B9u;

  explicit ArpRandom(uint32_t seed = kDefaultSeed) { setSeed(seed); }
  void setSeed(uint32_t seed) { state = seed != 0 ? seed : kDefaultSeed; }

  uint32_t next() {
    uint32_t x = state;
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    state = x;
    return x;
  }
  // In [0, 1): the top 24 bits, exact in a float.
  float unit() { return static_cast<float>(next() >> 8) * (1.0f / 16777216.0f); }
  // In 0 .. n-1 for n > 0.
  int below(int n) { return n > 0 ? static_cast<int>(next() % static_cast<uint32_t>(n)) : 0; }

 private:
  uint32_t state;
};
