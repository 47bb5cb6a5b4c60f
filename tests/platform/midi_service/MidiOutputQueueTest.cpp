// The output queue's consumer side: a writer that refuses (a full JACK port buffer) loses nothing.

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/midi_service/MidiOutputQueue.h"

namespace fenz {
namespace {

TEST(MidiOutputQueue, AMessageTheWriterRefusesIsOfferedFirstNextTime) {
  MidiOutputQueue q;
  for (uint8_t k = 0; k < 5; ++k) ASSERT_TRUE(q.push({3, {0x90, k, 100}}));
  std::vector<int> written;
  size_t room = 2;
  const auto write = [&](const MidiOutMessage& m) {
    if (room == 0) return false;
    --room;
    written.push_back(m.bytes[1]);
    return true;
  };
  q.drain(write);
  EXPECT_EQ(written, (std::vector<int>{0, 1}));
  room = 0;
  q.drain(write);  // a period with a full buffer: nothing taken for good
  room = 10;
  q.drain(write);
  EXPECT_EQ(written, (std::vector<int>{0, 1, 2, 3, 4}));
  EXPECT_EQ(q.dropped(), 0u);
}

}  // namespace
}  // namespace fenz
