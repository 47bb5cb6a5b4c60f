/*
 * Wraps alsa-lib's snd_midi_event converter, one object for each direction; when the converter
 * cannot be made, dev_ stays null and decode gives 0, encode false.
 */
#include "platform/midi_service/AlsaMidiEvent.h"

namespace fenz {

namespace {
// The converter's buffer holds a system-exclusive message being encoded; we encode only channel
// messages, and decoding needs none.
constexpr size_t kEncodeBuffer = 16;
}  // namespace

AlsaEventDecoder::AlsaEventDecoder() {
  if (snd_midi_event_new(0, &dev_) < 0) {
    dev_ = nullptr;
    return;
  }
  snd_midi_event_no_status(dev_, 1);
}

AlsaEventDecoder::~AlsaEventDecoder() {
  if (dev_) snd_midi_event_free(dev_);
}

size_t AlsaEventDecoder::decode(const snd_seq_event_t& ev, uint8_t* out, size_t capacity) {
  if (!dev_ || !out || capacity == 0) return 0;
  const long n = snd_midi_event_decode(dev_, out, static_cast<long>(capacity), &ev);
  return n > 0 && static_cast<size_t>(n) <= capacity ? static_cast<size_t>(n) : 0;
}

AlsaEventEncoder::AlsaEventEncoder() {
  if (snd_midi_event_new(kEncodeBuffer, &dev_) < 0) dev_ = nullptr;
}

AlsaEventEncoder::~AlsaEventEncoder() {
  if (dev_) snd_midi_event_free(dev_);
}

bool AlsaEventEncoder::encode(const uint8_t* bytes, size_t length, snd_seq_event_t* ev) {
  if (!dev_ || !bytes || length == 0 || !ev) return false;
  snd_midi_event_reset_encode(dev_);
  snd_seq_ev_clear(ev);
  const long used = snd_midi_event_encode(dev_, bytes, static_cast<long>(length), ev);
  // Two note-ons in a row stop the encoder after the first, so 6 bytes give used == 3; a note-on
  // cut to 2 bytes is used up whole but leaves the type NONE.
  return used == static_cast<long>(length) && ev->type != SND_SEQ_EVENT_NONE;
}

}  // namespace fenz
