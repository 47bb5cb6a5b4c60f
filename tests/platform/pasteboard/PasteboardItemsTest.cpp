/*
 * Checks that a file split into pieces of at most kPasteboardItemBytes joins back to the same
 * bytes, and that a join over its limit fails without touching the output.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/pasteboard/PasteboardItems.h"

namespace {

// Adding i / 7 keeps the bytes from repeating every 256: byte 0 is 0 but byte 256 is 36. Swapped
// or shifted pieces therefore show up.
std::string pattern(size_t n) {
  std::string s(n, '\0');
  for (size_t i = 0; i < n; ++i) s[i] = static_cast<char>((i * 131 + i / 7) & 0xFF);
  return s;
}

TEST(PasteboardItems, SplitsIntoFiveMegabytePiecesAndJoinsBack) {
  constexpr size_t kItem = fenz::kPasteboardItemBytes;
  ASSERT_EQ(kItem, 5242880u);
  struct Case {
    size_t bytes;
    std::vector<size_t> pieces;
  } cases[] = {
      {0, {0}},  // an empty file is still one (empty) item
      {1, {1}},
      {kItem, {kItem, 0}},  // an exact multiple ends with an empty item
      {kItem + 1, {kItem, 1}},
      {2 * kItem + 17, {kItem, kItem, 17}},
  };
  for (const Case& c : cases) {
    const std::string file = pattern(c.bytes);
    const std::vector<std::string_view> pieces = fenz::splitPasteboardItems(file);
    std::vector<size_t> sizes;
    for (std::string_view p : pieces) sizes.push_back(p.size());
    EXPECT_EQ(sizes, c.pieces) << c.bytes << " bytes";
    // Starts filled, so a join that appended would fail the comparison.
    std::string joined = "left over";
    ASSERT_TRUE(fenz::joinPasteboardItems(pieces, &joined)) << c.bytes;
    EXPECT_TRUE(joined == file) << c.bytes << " bytes do not come back as they went";
  }
}

TEST(PasteboardItems, AJoinPastTheLimitIsRefusedAndLeavesTheOutputAlone) {
  // Together 17 bytes: one over a limit of 16, and exactly at a limit of 17.
  const std::string a(10, 'a'), b(7, 'b');
  std::string out = "kept";
  EXPECT_FALSE(fenz::joinPasteboardItems({a, b}, &out, 16));
  EXPECT_EQ(out, "kept");
  EXPECT_TRUE(fenz::joinPasteboardItems({a, b}, &out, 17));
  EXPECT_EQ(out, a + b);
}

}  // namespace
