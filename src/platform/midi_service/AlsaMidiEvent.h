#pragma once
// Between ALSA sequencer events and MIDI bytes, through the library's own converter
// (snd_midi_event). Decoding runs with running status off, so every message carries its status
// byte and the program's packet scan reads ALSA input exactly as it reads any other. Neither needs
// the sequencer device; the tests run them everywhere.
//
// One converter keeps parsing state: use each from one thread.

#include <alsa/asoundlib.h>

#include <cstddef>
#include <cstdint>

namespace fenz {

class AlsaEventDecoder {
 public:
  AlsaEventDecoder();
  ~AlsaEventDecoder();
  AlsaEventDecoder(const AlsaEventDecoder&) = delete;
  AlsaEventDecoder& operator=(const AlsaEventDecoder&) = delete;

  bool ok() const { return dev_ != nullptr; }
  // The event's MIDI bytes into out; their count, or 0 for an event that is not MIDI (an
  // announcement, a queue event) or does not fit.
  size_t decode(const snd_seq_event_t& ev, uint8_t* out, size_t capacity);

 private:
  snd_midi_event_t* dev_ = nullptr;
};

class AlsaEventEncoder {
 public:
  AlsaEventEncoder();
  ~AlsaEventEncoder();
  AlsaEventEncoder(const AlsaEventEncoder&) = delete;
  AlsaEventEncoder& operator=(const AlsaEventEncoder&) = delete;

  bool ok() const { return dev_ != nullptr; }
  // One whole message (status byte first) into *ev; false when the bytes are not one.
  bool encode(const uint8_t* bytes, size_t length, snd_seq_event_t* ev);

 private:
  snd_midi_event_t* dev_ = nullptr;
};

}  // namespace fenz
