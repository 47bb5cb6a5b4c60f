#pragma once
// The set of held keys of one keyboard, as a bit set, with the pitch-class analysis the
// arpeggiator's diatonic transposition reads.

#include <atomic>
#include <cstdint>
#include <memory>

class KeyMap {
 public:
  static constexpr int kMaxTonal = 6;

  explicit KeyMap(int numKeys);
  // A copy of stored words (an arpeggiator blob): only isKeyOn and the tonal functions mean
  // anything on it; the count stays 0.
  KeyMap(const uint32_t* words, int numWords);
  // The same from the bytes of a blob (whole 32-bit words in machine order; a tail is ignored).
  KeyMap(const unsigned char* bytes, int numBytes);
  KeyMap(const KeyMap&) = delete;
  KeyMap& operator=(const KeyMap&) = delete;

  void keyOn(short key);
  // Releases the key; true when it was held.
  bool keyOff(short key);
  // Safe to call without the engine lock: the words are read and written atomically.
  bool isKeyOn(short key) const;
  int keysOn() const { return onCount; }

  short lowestKey() const;
  short highestKey() const;
  short nextHigherKey(short k) const;  // nearest held key above k; -1 when none
  short nextLowerKey(short k) const;   // nearest held key below k; -1 when none

  void calcTonal();
  int getHigh5(int i);
  int getLow5(int i);
  int getNumTonal();
  int getTonalGap();
  uint16_t getPcMask();

  int getNumWords() const { return numWords; }
  int getNumKeys() const { return numWords * 32; }
  uint32_t word(int i) const { return map[i].load(std::memory_order_relaxed); }
  // Writes the words into a blob of len bytes (at most the map's own size).
  void copyToBytes(unsigned char* out, int len) const;

  bool changed = false;  // set by every change; the arpeggiator reads and clears it

 private:
  bool bit(int key) const;

  std::unique_ptr<std::atomic<uint32_t>[]> map;
  int numWords;
  int onCount = 0;
  uint16_t pcMask = 0;
  bool tonalDirty = true;
  int low5[kMaxTonal] = {};
  int high5[kMaxTonal] = {};
  int numTonal = 0;
  int tonalGap = 0;
};
