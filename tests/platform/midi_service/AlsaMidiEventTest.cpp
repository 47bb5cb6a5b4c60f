// ALSA sequencer events and MIDI bytes, through the library's converter. It needs no sequencer
// device, so this runs everywhere.

#include <gtest/gtest.h>

#include <vector>

#include "platform/midi_service/AlsaMidiEvent.h"

namespace fenz {
namespace {

// Clearing comes first because the setter fills in only some of the event's fields; the rest would
// otherwise hold stack garbage.
snd_seq_event_t noteOn(int ch, int note, int vel) {
  snd_seq_event_t ev;
  snd_seq_ev_clear(&ev);
  snd_seq_ev_set_noteon(&ev, ch, note, vel);
  return ev;
}

// An event that yields no bytes comes back as an empty vector. The 64 bytes hold every message
// passed through here, the longest being the five-byte system exclusive.
std::vector<uint8_t> decode(AlsaEventDecoder& d, const snd_seq_event_t& ev) {
  uint8_t buf[64];
  const size_t n = d.decode(ev, buf, sizeof buf);
  return {buf, buf + n};
}

// Empty bytes mean the decoder must produce nothing for the event.
struct DecodeCase {
  const char* what;
  snd_seq_event_t ev;
  std::vector<uint8_t> bytes;
};

TEST(AlsaMidiEvent, EventsBecomeMessagesEachWithItsStatusByte) {
  snd_seq_event_t off, cc, pgm, bend, bendLow, bendHigh, pressure, announce;
  snd_seq_ev_clear(&off);
  snd_seq_ev_set_noteoff(&off, 2, 60, 0);
  snd_seq_ev_clear(&cc);
  snd_seq_ev_set_controller(&cc, 15, 7, 100);
  snd_seq_ev_clear(&pgm);
  snd_seq_ev_set_pgmchange(&pgm, 0, 5);
  snd_seq_ev_clear(&bend);
  snd_seq_ev_set_pitchbend(&bend, 0, 0);  // ALSA's bend is signed around the centre
  // On the wire the bend is 14 bits, low seven first, offset by 8192: -8192 becomes 0 (00 00), 0
  // becomes 8192 (00 40) and 8191 becomes 16383 (7F 7F).
  snd_seq_ev_clear(&bendLow);
  snd_seq_ev_set_pitchbend(&bendLow, 0, -8192);
  snd_seq_ev_clear(&bendHigh);
  snd_seq_ev_set_pitchbend(&bendHigh, 0, 8191);
  snd_seq_ev_clear(&pressure);
  snd_seq_ev_set_chanpress(&pressure, 1, 33);
  snd_seq_ev_clear(&announce);
  announce.type = SND_SEQ_EVENT_PORT_START;

  const DecodeCase cases[] = {
      {"note on", noteOn(0, 60, 100), {0x90, 0x3C, 0x64}},
      {"note on, velocity 0", noteOn(9, 36, 0), {0x99, 0x24, 0x00}},
      {"note off", off, {0x82, 0x3C, 0x00}},
      {"controller", cc, {0xBF, 0x07, 0x64}},
      {"program change", pgm, {0xC0, 0x05}},
      {"pitch bend centre", bend, {0xE0, 0x00, 0x40}},
      {"pitch bend lowest", bendLow, {0xE0, 0x00, 0x00}},
      {"pitch bend highest", bendHigh, {0xE0, 0x7F, 0x7F}},
      {"channel pressure", pressure, {0xD1, 0x21}},
      {"an announcement is no MIDI", announce, {}},
  };
  // One decoder serves all cases in turn, so a case also fails if state left by an earlier event
  // changes its bytes.
  AlsaEventDecoder d;
  ASSERT_TRUE(d.ok());
  for (const DecodeCase& c : cases) EXPECT_EQ(decode(d, c.ev), c.bytes) << c.what;
}

// The same message twice in a row: with running status the second would come without its status
// byte, which the packet scan would not read.
TEST(AlsaMidiEvent, RepeatedMessagesKeepTheirStatusByte) {
  AlsaEventDecoder d;
  EXPECT_EQ(decode(d, noteOn(0, 60, 100)), (std::vector<uint8_t>{0x90, 0x3C, 0x64}));
  EXPECT_EQ(decode(d, noteOn(0, 64, 90)), (std::vector<uint8_t>{0x90, 0x40, 0x5A}));
}

TEST(AlsaMidiEvent, SystemExclusiveComesWholeOrNotAtAll) {
  unsigned char sysex[] = {0xF0, 0x43, 0x12, 0x00, 0xF7};
  snd_seq_event_t ev;
  snd_seq_ev_clear(&ev);
  // The event keeps a pointer to the array, not a copy, so sysex must stay alive while ev is
  // decoded.
  snd_seq_ev_set_sysex(&ev, sizeof sysex, sysex);
  AlsaEventDecoder d;
  EXPECT_EQ(decode(d, ev), std::vector<uint8_t>(sysex, sysex + sizeof sysex));
  // Three bytes of room for a five-byte message: the result must be 0, not 3.
  uint8_t tiny[3];
  EXPECT_EQ(d.decode(ev, tiny, sizeof tiny), 0u) << "a message that does not fit is dropped, not cut";
}

TEST(AlsaMidiEvent, MessagesBecomeEvents) {
  AlsaEventEncoder e;
  ASSERT_TRUE(e.ok());
  snd_seq_event_t ev;
  // The low half of the status byte is the channel, so 0x92 is a note on for channel 2, counted
  // from 0.
  const uint8_t on[] = {0x92, 0x3C, 0x7F};
  ASSERT_TRUE(e.encode(on, sizeof on, &ev));
  EXPECT_EQ(ev.type, SND_SEQ_EVENT_NOTEON);
  EXPECT_EQ(ev.data.note.channel, 2);
  EXPECT_EQ(ev.data.note.note, 60);
  EXPECT_EQ(ev.data.note.velocity, 127);

  const uint8_t bend[] = {0xE0, 0x00, 0x40};
  ASSERT_TRUE(e.encode(bend, sizeof bend, &ev));
  EXPECT_EQ(ev.type, SND_SEQ_EVENT_PITCHBEND);
  // 0x40 * 128 + 0x00 = 8192, and taking off the centre of 8192 leaves 0.
  EXPECT_EQ(ev.data.control.value, 0);

  const uint8_t cc[] = {0xB0, 0x01, 0x40};
  ASSERT_TRUE(e.encode(cc, sizeof cc, &ev));
  EXPECT_EQ(ev.type, SND_SEQ_EVENT_CONTROLLER);
  EXPECT_EQ(ev.data.control.param, 1u);
  EXPECT_EQ(ev.data.control.value, 64);

  // Each call stands alone: a cut-off message does not complete with the next call's bytes.
  const uint8_t cut[] = {0x90, 0x3C};
  EXPECT_FALSE(e.encode(cut, sizeof cut, &ev));
  const uint8_t data[] = {0x40};
  // Had the encoder kept 90 3C, this byte would complete a note on with velocity 64; refusing it
  // shows that nothing was carried over.
  EXPECT_FALSE(e.encode(data, sizeof data, &ev));
}

}  // namespace
}  // namespace fenz
