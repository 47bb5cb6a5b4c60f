// What JACK's process callback keeps of a period's input: only what the synthesizer reads, and
// never a release refused while a note-on could still be taken.

#include <gtest/gtest.h>

#include <vector>

#include "platform/midi_service/MidiInputQueue.h"

namespace fenz {
namespace {

std::vector<std::vector<uint8_t>> drain(MidiInputQueue& q) {
  std::vector<std::vector<uint8_t>> out;
  MidiInputMessage m;
  while (q.pop(m)) out.emplace_back(m.bytes, m.bytes + m.length);
  return out;
}

size_t receive(MidiInputQueue& q, std::vector<uint8_t> bytes) {
  return q.receive(bytes.data(), bytes.size(), 0);
}

TEST(MidiInputQueue, WhatTheSynthesizerReads) {
  using U = MidiInputUse;
  struct Case {
    uint8_t status, data1, data2;
    int channel;  // listened to; 0 every channel
    U use;
  } cases[] = {
      {0xFE, 0, 0, 0, U::kNever},                                      // active sensing
      {0xF8, 0, 0, 0, U::kNever},                                      // clock
      {0xF0, 0x7E, 0, 0, U::kNever},  {0xA0, 60, 10, 0, U::kNever},    // aftertouch
      {0xD0, 40, 0, 0, U::kNever},                                     // channel pressure
      {0x3C, 0, 0, 0, U::kNever},                                      // no status byte
      {0x90, 60, 100, 0, U::kOther},  {0x91, 60, 100, 1, U::kNever},   // channel 2 while 1 is listened to
      {0x91, 60, 100, 2, U::kOther},  {0x9F, 60, 100, 17, U::kOther},  // no channel named: every one
      {0x90, 60, 0, 0, U::kRelease},                                   // velocity 0 is a note off
      {0x80, 60, 64, 0, U::kRelease}, {0xB0, 64, 0, 0, U::kRelease},   // pedal up
      {0xB0, 64, 127, 0, U::kOther},  {0xB0, 120, 0, 0, U::kRelease},  // all sound off
      {0xB0, 123, 0, 0, U::kRelease},                                  // all notes off
      {0xB0, 7, 100, 0, U::kOther},   {0xC0, 5, 0, 0, U::kOther},     {0xE0, 0, 64, 0, U::kOther},
  };
  for (const Case& c : cases)
    EXPECT_EQ(classifyMidiInput(c.status, c.data1, c.data2, c.channel), c.use)
        << std::hex << int(c.status) << " " << std::dec << int(c.data1) << " channel " << c.channel;
}

TEST(MidiInputQueue, AnEventIsSplitAsThePacketScanReadsIt) {
  MidiInputQueue q;
  // Every status byte begins a message; its data bytes end at the next status byte.
  EXPECT_EQ(receive(q, {0x90, 60, 100, 0xF8, 0x80, 60, 0x90}), 3u);
  EXPECT_EQ(drain(q), (std::vector<std::vector<uint8_t>>{{0x90, 60, 100}, {0x80, 60}, {0x90}}));
  q.setChannel(2);
  EXPECT_EQ(receive(q, {0x90, 60, 100}), 0u);
  EXPECT_EQ(receive(q, {0x91, 60, 100}), 1u);
  EXPECT_EQ(q.dropped(), 0u) << "what is never read is not lost";
}

// 300 active-sensing bytes before the note-offs, or a whole panic after a queue full of note-ons:
// every release is kept.
TEST(MidiInputQueue, ABurstKeepsEveryRelease) {
  MidiInputQueue q;
  for (int i = 0; i < 300; ++i) receive(q, {0xFE});
  for (uint8_t k = 60; k < 70; ++k) receive(q, {0x80, k, 0});
  EXPECT_EQ(drain(q).size(), 10u);

  size_t noteOns = 0;
  while (receive(q, {0x90, 60, 100}) == 1) ++noteOns;
  EXPECT_EQ(noteOns, MidiInputQueue::kCapacity - MidiInputQueue::kReleaseReserve);
  for (uint8_t channel = 0; channel < 16; ++channel)
    for (uint8_t k = 0; k < 128; ++k)
      EXPECT_EQ(receive(q, {static_cast<uint8_t>(0x80 | channel), k, 0}), 1u) << int(channel) << " " << int(k);
  EXPECT_EQ(q.dropped(), 1u) << "the note-on that found no room";
  // Full: a release is refused now, and so is any note-on.
  EXPECT_EQ(receive(q, {0x80, 1, 0}), 0u);
  EXPECT_EQ(receive(q, {0x90, 1, 100}), 0u);
  EXPECT_EQ(q.dropped(), 3u);
  const std::vector<std::vector<uint8_t>> kept = drain(q);
  ASSERT_EQ(kept.size(), MidiInputQueue::kCapacity);
  EXPECT_EQ(kept.back(), (std::vector<uint8_t>{0x8F, 127, 0})) << "in arrival order";
}

}  // namespace
}  // namespace fenz
