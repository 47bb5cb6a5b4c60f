#pragma once
// Fills the controller mapping table from the current sound and the user's settings: the
// modulation wheel (controller 1) and the X and Y pads drive the parameters the sound names
// (parameter references 67, 68 and 69 of group 0), the four performance knobs the parameters the
// settings name, each on the controller number the settings give. Class operations only; the
// render thread's loop-work hook calls loopWork through here.
//
// Every target is checked before it can become a parameter write on the render thread: the sound's
// references through the rack's decoder, the settings' pairs as references too (groups 0 and 1,
// a parameter that exists in the current instrument's program). A target that names nothing
// leaves its controller unmapped.
//
// Main thread: refreshMappings reads the settings (Settings::shared() unless given) and the
// current sound through the host and the current-instrument function the application sets.

#include <functional>

#include "midi/core/MidiHandler.h"

namespace fenz {
class Settings;
}

class FenzMidiHandler : public MidiHandler {
 public:
  FenzMidiHandler() = delete;

  // Where refreshMappings reads: the host (the rack), the main screen's current instrument, and
  // the settings (null: the shared settings). Set once at start-up, before initializeMappings.
  static void setMappingSource(MidiHost* host, std::function<int()> currentInstrument,
                               fenz::Settings* settings = nullptr);

  // The same as refreshMappings, which replaces every entry. At start-up and after every program
  // selection.
  static void initializeMappings();
  // Rebuilds the table from the current sound and the settings and publishes it in one pass: a
  // controller reads its old mapping or its new one, never none. A later mapping of the same
  // controller number replaces an earlier one.
  static void refreshMappings();
};
