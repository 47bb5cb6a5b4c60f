#pragma once
// What JACK's process callback keeps of its MIDI input for our MIDI thread: a preallocated ring of
// channel voice messages that the real-time thread fills without a lock or an allocation.
//
// A burst must never cost a release. So, before anything is queued:
// - only what the synthesizer reads is kept: note on and off, controllers, program change and pitch
//   bend on the channel it listens to. Active sensing, clock and the other system messages,
//   aftertouch, and other channels' messages never take room.
// - releases (note off, note on with velocity 0, pedal up, all sound off, all notes off) may take
//   every slot; everything else only what leaves kReleaseReserve free, room for a whole panic of
//   16 x 128 note-offs. A note-off is refused only when the ring is full of messages that came
//   before it, and then no note-on is taken either.
// Whatever is refused is counted for the main thread to report.
//
// A received event is split as the system client reads a packet: every status byte begins one
// message, whose data bytes are those that follow it up to the next status byte (at most two
// are read).

#include <atomic>
#include <cstddef>
#include <cstdint>

#include "common/FixedRing.h"

namespace fenz {

// One kept message: its status byte and up to two data bytes.
struct MidiInputMessage {
  uint32_t time = 0;  // the frame in its period
  uint8_t length = 0;
  uint8_t bytes[3] = {};
};

enum class MidiInputUse {
  kNever,    // the synthesizer never reads it here
  kRelease,  // ends a sound or a pedal: never refused while a note-on could still be taken
  kOther,    // note on, controller, program change, pitch bend
};

// What a message (status byte and its data bytes, missing ones 0) is to the synthesizer listening
// on channel (1..16; anything else: every channel).
MidiInputUse classifyMidiInput(uint8_t status, uint8_t data1, uint8_t data2, int channel);

class MidiInputQueue {
 public:
  // A whole panic (16 x 128 note-offs) with as many note-ons before it.
  static constexpr size_t kCapacity = 4096;
  static constexpr size_t kReleaseReserve = 16 * 128;

  // 1..16: only that channel's messages are kept; anything else: every channel's. Any thread.
  void setChannel(int channel) { channel_.store(channel, std::memory_order_relaxed); }

  // ---- the producer: JACK's real-time thread
  // Keeps what the synthesizer reads of one received event; the number of messages queued.
  size_t receive(const uint8_t* bytes, size_t size, uint32_t time);

  // ---- the consumer: one thread
  bool pop(MidiInputMessage& m) { return ring_.pop(m); }

  // Messages the synthesizer would have read, refused for want of room.
  uint64_t dropped() const { return dropped_.load(std::memory_order_relaxed); }

 private:
  FixedRing<MidiInputMessage, kCapacity> ring_;
  std::atomic<int> channel_{0};
  std::atomic<uint64_t> dropped_{0};
};

}  // namespace fenz
