// The stand-in Line 6 library's messages: made from values (floats turned into MIDI bytes) and read
// from received bytes.

#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "platform/accessory/Line6Accessory.h"

namespace fenz {
namespace {

std::vector<uint8_t> bytesOf(const Line6Message& m) {
  return {m.bytes(), m.bytes() + m.length()};
}

// Number is set for pitch wheel messages too; those cases leave it at 0 and expect only the value
// in their data bytes.
Line6Message made(Line6Message::Kind kind, int channel, float value, int number = 0) {
  Line6Message m(kind);
  m.setChannel(channel);
  m.setControllerNumber(number);
  m.setValue(value);
  return m;
}

// Channels count from 1 here and from 0 in the status byte, so channel 16 gives 0xBF. A controller
// value of 0.5 is 63.5 on a 0 to 127 scale and must come out as 64. The pitch wheel runs from -1
// to 1 over 14 bits, low seven bits first: 0.0 is 8192, sent as 0x00, 0x40. Out-of-range input
// clamps, and NaN gives the wheel's centre.
TEST(Line6Message, FloatValuesBecomeMidiBytes) {
  using K = Line6Message::Kind;
  struct Case {
    Line6Message m;
    std::vector<uint8_t> bytes;
  } cases[] = {
      {made(K::Controller, 1, 0.5f, 7), {0xB0, 0x07, 0x40}},
      {made(K::Controller, 16, 1.0f, 1), {0xBF, 0x01, 0x7F}},
      {made(K::Controller, 1, -3.0f, 1), {0xB0, 0x01, 0x00}},
      {made(K::PitchWheel, 1, -1.0f), {0xE0, 0x00, 0x00}},
      {made(K::PitchWheel, 1, 0.0f), {0xE0, 0x00, 0x40}},
      {made(K::PitchWheel, 2, 1.0f), {0xE1, 0x7F, 0x7F}},
      {made(K::PitchWheel, 1, std::numeric_limits<float>::quiet_NaN()), {0xE0, 0x00, 0x40}},
  };
  for (const Case& c : cases) EXPECT_EQ(bytesOf(c.m), c.bytes);

  // Note and velocity go in as plain MIDI numbers, with no scaling: 63 is sent as 0x3F.
  Line6Message on(K::NoteOn);
  on.setChannel(5);
  on.setNote(60);
  on.setVelocity(63);
  EXPECT_EQ(bytesOf(on), (std::vector<uint8_t>{0x94, 0x3C, 0x3F}));
}

// The low half of the status byte is the channel less one, so 0x93 reads as channel 4. A field the
// kind doesn't have reads as 0.
TEST(Line6Message, ReceivedBytesGiveKindAndFields) {
  const uint8_t on[] = {0x93, 0x40, 0x22};
  const Line6Message m = Line6Message::fromBytes(on, sizeof on);
  EXPECT_EQ(m.kind(), Line6Message::Kind::NoteOn);
  EXPECT_TRUE(m.isVoiceMessage());
  EXPECT_EQ(m.channel(), 4);
  EXPECT_EQ(m.note(), 0x40);
  EXPECT_EQ(m.velocity(), 0x22);
  EXPECT_EQ(m.controllerNumber(), 0) << "not a controller";

  // Timing clock is a single byte with no channel; 0 lies outside 1 to 16 and so can't be mistaken
  // for one.
  const uint8_t clock[] = {0xF8};
  const Line6Message c = Line6Message::fromBytes(clock, sizeof clock);
  EXPECT_EQ(c.kind(), Line6Message::Kind::Other);
  EXPECT_FALSE(c.isVoiceMessage());
  EXPECT_EQ(c.channel(), 0);

  const uint8_t pgm[] = {0xC2, 0x05};
  const Line6Message p = Line6Message::fromBytes(pgm, sizeof pgm);
  EXPECT_EQ(p.kind(), Line6Message::Kind::ProgramChange);
  EXPECT_EQ(p.program(), 5);
}

}  // namespace
}  // namespace fenz
