/*
 * Feeds a request line to HandOffRequest in pieces, with a limit of 16 bytes, and checks the
 * state, the length and how much of the last piece was taken. The line feed counts as taken but
 * not towards the length.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/launch/HandOffRequest.h"

namespace {

using fenz::HandOffRequest;
using State = HandOffRequest::State;

// Bytes arrive in any pieces; the line ends at its first line feed and nothing after it is taken.
TEST(HandOffRequest, OneLineFromThePiecesItArrivesIn) {
  // In the last row the pieces give 7 + 7 + 4 = 18 bytes before the line feed. The length goes on
  // counting past the limit, and 5 bytes of the last piece are taken, leaving "more".
  struct Case {
    std::vector<std::string> pieces;
    State state;
    const char* message;
    qsizetype length;
    qsizetype takenFromLast;
  } cases[] = {
      {{"file:///a.wav\n"}, State::kComplete, "file:///a.wav", 13, 14},
      {{"file:", "///a.", "wav\nfenzmidi:x\n"}, State::kComplete, "file:///a.wav", 13, 4},
      {{"\n"}, State::kComplete, "", 0, 1},  // bring the window forward
      {{"0123456789"}, State::kReading, "", 10, 10},
      {{"0123456789abcdef\n"}, State::kComplete, "0123456789abcdef", 16, 17},  // exactly the limit
      {{"0123456789abcdefg\n"}, State::kTooLong, "", 17, 18},
      {{"0123456", "789abcd", "efgh\nmore"}, State::kTooLong, "", 18, 5},
  };
  for (const Case& c : cases) {
    HandOffRequest r(16);
    qsizetype taken = 0;
    for (const std::string& p : c.pieces) taken = r.feed(p.data(), static_cast<qsizetype>(p.size()));
    SCOPED_TRACE(c.pieces.back());
    EXPECT_EQ(r.state(), c.state);
    EXPECT_EQ(r.length(), c.length);
    EXPECT_EQ(taken, c.takenFromLast);
    if (c.state == State::kComplete) {
      EXPECT_EQ(r.message(), QString(c.message));
    }
    // Only a line still being read takes these 5 bytes; a complete or too long one takes none.
    EXPECT_EQ(r.feed("more\n", 5), c.state == State::kReading ? 5 : 0) << "nothing after the line";
  }
}

}  // namespace
