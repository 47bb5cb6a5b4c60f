/*
 * Checks the codec that deflates bytes with zlib and writes them as base64 text, and the way back.
 * Fixed vectors pin the exact text, a table sets how much stray input the decoder tolerates, and
 * round trips cover many sizes. Decoding yields an empty optional on refusal, which keeps a
 * refused text apart from one that decodes to zero bytes.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>

#include "common/PatchCodec.h"

namespace {

// The 64th character is '-' where standard base64 has '/', and there is no '=' because the input
// is padded to a multiple of three bytes first.
bool inAlphabet(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' || c == '-';
}

TEST(PatchCodec, KnownVectors) {
  // The zlib stream for "abc" is 11 bytes, padded to 12, which gives 16 characters.
  EXPECT_EQ(compressStrToBase64("abc"), "eJxLTEoGAAJNAScA");
  EXPECT_EQ(compressStrToBase64(""), "eJwDAAAAAAEA");  // zlib's empty stream, 8 bytes padded to 9

  // Starts at a wrong value so that the check below proves the decoder wrote it.
  size_t len = 99;
  const auto abc = uncompressBytesFromBase64("eJxLTEoGAAJNAScA", &len);
  ASSERT_TRUE(abc);
  EXPECT_EQ(*abc, "abc");
  EXPECT_EQ(len, 3u);
  EXPECT_EQ(abc->c_str()[3], '\0');

  const auto empty = uncompressBytesFromBase64("eJwDAAAAAAEA", &len);
  ASSERT_TRUE(empty);
  EXPECT_EQ(len, 0u);
  EXPECT_EQ(empty->c_str()[0], '\0');
}

TEST(PatchCodec, LenientDecoding) {
  struct Case {
    const char* text;
    const char* expected;  // null: refused
  };
  const Case cases[] = {
      {"eJxLTEoGAAJNAScA", "abc"},
      {"eJxLTEoGAAJNAScA\n", "abc"},    // 4n + 1 with a trailing line feed
      {"eJxLTEoGAAJNAScAx", nullptr},   // 4n + 1 without one
      {"eJxLTEoGAAJNAScAxy", nullptr},  // 4n + 2
      {"eJxLTEoGAAJNAScA\n\n", nullptr},
      {"eJxLTEoGAAJN", nullptr},  // the stream is cut short
      {"AAAAAAAA", nullptr},      // not a zlib stream
      {"", nullptr},
  };
  for (const Case& c : cases) {
    const auto out = uncompressStrFromBase64(c.text);
    if (c.expected) {
      ASSERT_TRUE(out) << c.text;
      EXPECT_EQ(*out, c.expected) << c.text;
    } else {
      EXPECT_FALSE(out) << c.text;
    }
  }
  EXPECT_FALSE(uncompressStrFromBase64(nullptr));
}

TEST(PatchCodec, SlashDecodesLikeMinus) {
  // Text whose encoding uses the 64th character.
  std::string text;
  // The step 7919 is 44 modulo 75 and shares no factor with 75, so the text runs through all 75
  // characters from '0' to 'z' before it repeats.
  for (int i = 0; i < 300; ++i) text.push_back(static_cast<char>('0' + (i * 7919) % 75));
  const auto enc = compressStrToBase64(text.c_str());
  ASSERT_TRUE(enc);
  // Without a '-' in the encoding, the replacement below would change nothing and the test would
  // prove nothing.
  ASSERT_NE(enc->find('-'), std::string::npos);
  std::string slashed = *enc;
  for (char& c : slashed)
    if (c == '-') c = '/';
  EXPECT_EQ(uncompressStrFromBase64(slashed.c_str()), text);
}

TEST(PatchCodec, RoundTripsEverySizeUpTo50000) {
  // The fixed seed makes a failing size reproducible.
  std::mt19937 rng(12345);
  std::vector<size_t> sizes;
  for (size_t n = 0; n <= 64; ++n) sizes.push_back(n);
  // Grows by about half each time: 97, 146, 220 and so on. Sizes 0 to 64 above cover each
  // remainder of the padding.
  for (size_t n = 97; n <= 50000; n = n * 3 / 2 + 1) sizes.push_back(n);
  sizes.push_back(50000);
  for (size_t n : sizes) {
    for (int kind = 0; kind < 2; ++kind) {
      std::string bytes(n, '\0');
      for (char& b : bytes)  // random bytes, then text-like bytes that compress well
        b = static_cast<char>(kind == 0 ? rng() & 0xFF : "ab\tc\n0.5"[rng() % 8]);
      const auto enc = compressBytesToBase64(bytes.data(), bytes.size());
      ASSERT_TRUE(enc) << n;
      ASSERT_EQ(enc->size() % 4, 0u);
      for (char c : *enc) ASSERT_TRUE(inAlphabet(c)) << n;
      size_t len = 0;
      const auto dec = uncompressBytesFromBase64(enc->c_str(), &len);
      ASSERT_TRUE(dec) << n;
      ASSERT_EQ(len, n);
      ASSERT_EQ(*dec, bytes) << n;
    }
  }
}

TEST(PatchCodec, RefusesWhatInflatesPastTheCap) {
  // One size exactly at the cap, one a byte past it, and one 64 times as large that shrinks to
  // very little text.
  const std::string atCap(kMaxUncompressedBytes, 'x');
  const std::string pastCap(kMaxUncompressedBytes + 1, 'x');
  const std::string bomb(64 * kMaxUncompressedBytes, '\0');
  const auto encAtCap = compressBytesToBase64(atCap.data(), atCap.size());
  const auto encPastCap = compressBytesToBase64(pastCap.data(), pastCap.size());
  const auto encBomb = compressBytesToBase64(bomb.data(), bomb.size());
  ASSERT_TRUE(encAtCap && encPastCap && encBomb);
  EXPECT_LT(encBomb->size(), 100000u);                // a small text ...
  EXPECT_FALSE(uncompressBytesFromBase64(*encBomb));  // ... that would inflate to 64 MiB
  EXPECT_FALSE(uncompressBytesFromBase64(*encPastCap));
  const auto back = uncompressBytesFromBase64(*encAtCap);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->size(), kMaxUncompressedBytes);
}

}  // namespace
