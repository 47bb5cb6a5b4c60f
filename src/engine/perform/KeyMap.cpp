/*
 * Keeps held keys as bits in 32-bit words, beside a count that lets the neighbour searches give up
 * at once when nothing is held. Key changes update bit and count together and mark the pitch-class
 * analysis stale; the tonal getters rerun it only when it is. The analysis scans the bits rather
 * than the count, so it also works on maps built from stored words.
 */
#include "engine/perform/KeyMap.h"

#include <cmath>
#include <cstring>

namespace {
// Rounds up to whole words, so 88 keys take 3 words and the map then accepts keys 0 to 95.
int wordsFor(int numKeys) {
  return numKeys > 0 ? static_cast<int>(std::ceil(static_cast<float>(numKeys) * 0.03125f)) : 0;
}
}  // namespace

KeyMap::KeyMap(int numKeys) : map(std::make_unique<std::atomic<uint32_t>[]>(static_cast<size_t>(wordsFor(numKeys)))),
                              numWords(wordsFor(numKeys)) {
  for (int i = 0; i < numWords; ++i) map[i].store(0, std::memory_order_relaxed);
}

KeyMap::KeyMap(const uint32_t* words, int numWords_)
    : map(std::make_unique<std::atomic<uint32_t>[]>(static_cast<size_t>(numWords_ > 0 ? numWords_ : 0))),
      numWords(numWords_ > 0 ? numWords_ : 0) {
  for (int i = 0; i < numWords; ++i) map[i].store(words ? words[i] : 0u, std::memory_order_relaxed);
}

KeyMap::KeyMap(const unsigned char* bytes, int numBytes)
    : map(std::make_unique<std::atomic<uint32_t>[]>(static_cast<size_t>(numBytes > 0 ? numBytes / 4 : 0))),
      numWords(numBytes > 0 ? numBytes / 4 : 0) {
  for (int i = 0; i < numWords; ++i) {
    uint32_t w = 0;
    // Copied bytewise because a blob need not be aligned for 32-bit reads.
    std::memcpy(&w, bytes + 4 * i, 4);
    map[i].store(w, std::memory_order_relaxed);
  }
}

bool KeyMap::bit(int key) const {
  if (key < 0 || key >= numWords * 32) return false;
  return (map[key >> 5].load(std::memory_order_relaxed) >> (key & 31)) & 1u;
}

// The load and the store are separate steps, so writers must be serialised or one could undo the
// other's bit; readers still see whole words. A key already held leaves the count alone but still
// sets both flags.
void KeyMap::keyOn(short key) {
  if (key < 0 || key >= numWords * 32) return;
  std::atomic<uint32_t>& w = map[key >> 5];
  const uint32_t mask = 1u << (key & 31);
  const uint32_t old = w.load(std::memory_order_relaxed);
  if (!(old & mask)) ++onCount;
  w.store(old | mask, std::memory_order_relaxed);
  changed = true;
  tonalDirty = true;
}

bool KeyMap::keyOff(short key) {
  if (key < 0 || key >= numWords * 32) return false;
  std::atomic<uint32_t>& w = map[key >> 5];
  const uint32_t mask = 1u << (key & 31);
  const uint32_t old = w.load(std::memory_order_relaxed);
  const bool wasOn = old & mask;
  if (wasOn) --onCount;
  w.store(old & ~mask, std::memory_order_relaxed);
  changed = true;
  tonalDirty = true;
  return wasOn;
}

bool KeyMap::isKeyOn(short key) const { return bit(key); }

short KeyMap::lowestKey() const { return onCount > 0 ? nextHigherKey(-1) : -1; }

short KeyMap::highestKey() const { return onCount > 0 ? nextLowerKey(static_cast<short>(numWords * 32)) : -1; }

short KeyMap::nextHigherKey(short k) const {
  if (onCount <= 0) return -1;
  int from = k + 1;
  if (from < 0) from = 0;
  for (int wi = from >> 5; wi < numWords; ++wi) {
    uint32_t w = map[wi].load(std::memory_order_relaxed);
    // Drops the bits below the starting key, in the first word only: from 35 clears bits 0 to 2 of
    // word 1.
    if (wi == (from >> 5)) w &= ~0u << (from & 31);
    if (w) return static_cast<short>(wi * 32 + __builtin_ctz(w));
  }
  return -1;
}

short KeyMap::nextLowerKey(short k) const {
  if (onCount <= 0) return -1;
  int from = k - 1;
  if (from >= numWords * 32) from = numWords * 32 - 1;
  if (from < 0) return -1;
  for (int wi = from >> 5; wi >= 0; --wi) {
    uint32_t w = map[wi].load(std::memory_order_relaxed);
    // Keeps bits 0 to from & 31. Bit 31 is left out because it needs the whole word, and a shift
    // by 32 is undefined.
    if (wi == (from >> 5) && (from & 31) != 31) w &= (1u << ((from & 31) + 1)) - 1u;
    if (w) return static_cast<short>(wi * 32 + 31 - __builtin_clz(w));
  }
  return -1;
}

// Finds the longest runs of absent pitch classes on the circle of fifths. The held pitch
// classes then lie between the flattest present position after such a run (low5) and the
// sharpest one before it (high5).
void KeyMap::calcTonal() {
  pcMask = 0;
  for (int k = 0; k < numWords * 32; ++k)
    if (bit(k)) pcMask = static_cast<uint16_t>(pcMask | (1u << (k % 12)));
  // Multiplying by 7 also turns a position back into its pitch class, since 7 × 7 is 1 mod 12.
  auto present = [this](int pos) { return (pcMask >> ((7 * pos) % 12)) & 1u; };

  numTonal = 0;
  tonalGap = 0;
  bool inGap = false;
  int length = 0, beforeEnd = 0;
  // The second lap only closes a gap that runs past position 11; the break stops it from counting
  // one twice. Pitch classes 0 2 4 5 7 9 11 fill positions 11 and 0 to 5, so the gap is 6 to 10:
  // length 5, high5 5, low5 11.
  for (int i = 0; i < 24; ++i) {
    const int j = i % 12;
    if (!inGap) {
      if (i > 11) break;
      if (!present(j) && present((j + 11) % 12)) {
        inGap = true;
        length = 1;
        beforeEnd = (j + 11) % 12;
      }
    } else if (!present(j)) {
      ++length;
    } else {
      inGap = false;
      // A longer gap discards the earlier results, while an equal one is added as another reading.
      // Six alternating positions give six gaps of length 1, which just fills the arrays.
      if (length > tonalGap) {
        high5[0] = beforeEnd;
        low5[0] = j;
        tonalGap = length;
        numTonal = 1;
      } else if (length == tonalGap && numTonal < kMaxTonal) {
        high5[numTonal] = beforeEnd;
        low5[numTonal] = j;
        ++numTonal;
      }
    }
  }
  // No gap (no key, or all twelve pitch classes): report position 0 rather than stale results.
  for (int i = numTonal; i < kMaxTonal; ++i) low5[i] = high5[i] = 0;
  tonalDirty = false;
}

int KeyMap::getHigh5(int i) {
  if (tonalDirty) calcTonal();
  return i >= 0 && i < kMaxTonal ? high5[i] : 0;
}

int KeyMap::getLow5(int i) {
  if (tonalDirty) calcTonal();
  return i >= 0 && i < kMaxTonal ? low5[i] : 0;
}

int KeyMap::getNumTonal() {
  if (tonalDirty) calcTonal();
  return numTonal;
}

int KeyMap::getTonalGap() {
  if (tonalDirty) calcTonal();
  return tonalGap;
}

uint16_t KeyMap::getPcMask() {
  if (tonalDirty) calcTonal();
  return pcMask;
}

void KeyMap::copyToBytes(unsigned char* out, int len) const {
  for (int i = 0; i < numWords && 4 * i < len; ++i) {
    const uint32_t w = map[i].load(std::memory_order_relaxed);
    // The last word may be cut short: len 6 writes 4 bytes, then 2.
    const int n = len - 4 * i < 4 ? len - 4 * i : 4;
    std::memcpy(out + 4 * i, &w, static_cast<size_t>(n));
  }
}
