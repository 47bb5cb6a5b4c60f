#pragma once
// Choosing the system MIDI service at start-up: the ALSA sequencer when it opens, else JACK MIDI
// when a JACK server runs, else none (one log line, and the program goes on without MIDI). The
// caller may name one: the application passes its --midi option or its setting.

#include <memory>
#include <string>
#include <string_view>

#include "platform/midi_service/MidiService.h"

namespace fenz {

// choice: "alsa" or "jack" (that service only), "none", or "" / "auto" (the order above). An
// unknown choice is logged and taken as "auto". Null when no service is used.
std::unique_ptr<MidiService> openMidiService(std::string_view choice, const std::string& clientName);

}  // namespace fenz
