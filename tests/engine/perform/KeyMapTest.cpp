/*
 * Exercises a set of held keys stored as one bit per key in 32-bit words: neighbour searches, the
 * held count, pitch-class analysis and copying to and from raw bytes. Maps are filled through
 * keyOn or built from a blob, and the two differ, since a blob sets bits but not the count. The
 * analysis places pitch classes on the circle of fifths (C is 0, G is 1, F is 11) and looks for
 * the widest run of absent positions.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <initializer_list>

#include "engine/perform/KeyMap.h"

namespace {

void hold(KeyMap& m, std::initializer_list<int> keys) {
  for (int k : keys) m.keyOn(static_cast<short>(k));
}

TEST(KeyMap, SearchesAcrossWords) {
  KeyMap m(128);
  EXPECT_EQ(m.getNumWords(), 4);
  EXPECT_EQ(m.lowestKey(), -1);
  EXPECT_EQ(m.highestKey(), -1);
  EXPECT_EQ(m.nextHigherKey(10), -1);
  // Keys 31, 32, 64 and 127 sit on the edges of their words, so a search must carry on into the
  // next word and pass over empty bits.
  hold(m, {5, 31, 32, 64, 127});
  EXPECT_EQ(m.keysOn(), 5);
  EXPECT_EQ(m.lowestKey(), 5);
  EXPECT_EQ(m.highestKey(), 127);
  struct Case { short from; short higher; short lower; };
  // The start key is excluded and need not be held: 40 finds 64 above and 32 below, and -1 finds
  // the lowest key.
  const Case cases[] = {{-1, 5, -1}, {5, 31, -1}, {31, 32, 5}, {32, 64, 31}, {40, 64, 32},
                        {64, 127, 32}, {127, -1, 64}, {0, 5, -1}, {126, 127, 64}};
  for (const Case& c : cases) {
    EXPECT_EQ(m.nextHigherKey(c.from), c.higher) << "above " << c.from;
    EXPECT_EQ(m.nextLowerKey(c.from), c.lower) << "below " << c.from;
  }
}

TEST(KeyMap, CountFollowsTheBitsAndFlagsEveryChange) {
  KeyMap m(128);
  m.keyOn(60);
  m.keyOn(60);  // already held: the count stays
  EXPECT_EQ(m.keysOn(), 1);
  EXPECT_TRUE(m.changed);
  // Cleared by hand, so the last check passes only if a later keyOff sets it again.
  m.changed = false;
  EXPECT_FALSE(m.keyOff(61));  // not held
  EXPECT_EQ(m.keysOn(), 1);
  EXPECT_TRUE(m.keyOff(60));
  EXPECT_EQ(m.keysOn(), 0);
  EXPECT_TRUE(m.changed);
  EXPECT_FALSE(m.isKeyOn(60));
}

TEST(KeyMap, TonalAnalysis) {
  struct Case {
    const char* what;
    std::initializer_list<int> keys;
    uint16_t pcMask;
    int numTonal;
    int low5, high5, gap;
  };
  // low5 is the position just after the widest gap and high5 the one just before it. White keys
  // fill 11 and 0 to 5, leaving 6 to 10 absent: low5 11 (F), high5 5 (B), gap 5.
  const Case cases[] = {
      {"white keys", {60, 62, 64, 65, 67, 69, 71}, 0xAB5, 1, 11, 5, 5},
      {"one key", {60}, 0x001, 1, 0, 0, 11},
      {"no key", {}, 0x000, 0, 0, 0, 0},
      {"all twelve", {60, 61, 62, 63, 64, 65, 66, 67, 68, 69, 70, 71}, 0xFFF, 0, 0, 0, 0},
      // C, E, G: present positions 0, 1, 4; the gap 5..11 wins over 2..3.
      {"major triad", {60, 64, 67}, 0x091, 1, 0, 4, 7},
      // C and F sharp: two gaps of five, both kept.
      {"tritone", {60, 66}, 0x041, 2, 6, 0, 5},
  };
  for (const Case& c : cases) {
    KeyMap m(128);
    hold(m, c.keys);
    EXPECT_EQ(m.getPcMask(), c.pcMask) << c.what;
    EXPECT_EQ(m.getNumTonal(), c.numTonal) << c.what;
    EXPECT_EQ(m.getLow5(0), c.low5) << c.what;
    EXPECT_EQ(m.getHigh5(0), c.high5) << c.what;
    EXPECT_EQ(m.getTonalGap(), c.gap) << c.what;
  }
}

TEST(KeyMap, TonalResultFollowsChanges) {
  KeyMap m(128);
  hold(m, {60, 62, 64, 65, 67, 69, 71});
  EXPECT_EQ(m.getLow5(0), 11);
  m.keyOff(65);  // without F the flattest is C
  m.keyOn(66);   // with F sharp: G major
  EXPECT_EQ(m.getLow5(0), 0);
  EXPECT_EQ(m.getHigh5(0), 6);
  for (int k = 60; k < 72; ++k) m.keyOn(static_cast<short>(k));
  EXPECT_EQ(m.getNumTonal(), 0);
  EXPECT_EQ(m.getLow5(0), 0);  // no stale candidate
  EXPECT_EQ(m.getHigh5(0), 0);
}

TEST(KeyMap, ReadFromABlob) {
  // Key 60 is word 1, bit 28 (32 + 28); key 127 is word 3, bit 31.
  const uint32_t words[4] = {0u, 1u << 28, 0u, 0x80000000u};  // keys 60 and 127
  KeyMap m(words, 4);
  EXPECT_TRUE(m.isKeyOn(60));
  EXPECT_TRUE(m.isKeyOn(127));
  EXPECT_FALSE(m.isKeyOn(61));
  EXPECT_FALSE(m.isKeyOn(128));  // outside the map
  EXPECT_FALSE(m.isKeyOn(-1));
  // The count stays 0 and the search finds nothing, although isKeyOn and getPcMask do see the
  // loaded bits.
  EXPECT_EQ(m.keysOn(), 0);
  EXPECT_EQ(m.lowestKey(), -1);
  EXPECT_FALSE(m.changed);
  EXPECT_EQ(m.getPcMask(), (1u << 0) | (1u << 7));  // 60 is C, 127 is G

  unsigned char bytes[16];
  std::memcpy(bytes, words, sizeof bytes);
  KeyMap fromBytes(bytes, 16);
  EXPECT_TRUE(fromBytes.isKeyOn(60));
  EXPECT_TRUE(fromBytes.isKeyOn(127));
  KeyMap shortBlob(bytes, 7);  // one whole word only
  EXPECT_EQ(shortBlob.getNumWords(), 1);
  EXPECT_FALSE(shortBlob.isKeyOn(60));
}

TEST(KeyMap, CopiesItsWordsIntoABlob) {
  KeyMap m(128);
  hold(m, {0, 33, 127});
  unsigned char blob[16];
  // The filler shows that empty words are written too: words[2] must become 0.
  std::memset(blob, 0xEE, sizeof blob);
  m.copyToBytes(blob, 16);
  uint32_t words[4];
  std::memcpy(words, blob, sizeof words);
  EXPECT_EQ(words[0], 1u);
  EXPECT_EQ(words[1], 2u);
  EXPECT_EQ(words[2], 0u);
  EXPECT_EQ(words[3], 0x80000000u);
  unsigned char small[5];
  std::memset(small, 0xEE, sizeof small);
  m.copyToBytes(small, 4);  // never past the given length
  EXPECT_EQ(small[4], 0xEE);
}

}  // namespace
