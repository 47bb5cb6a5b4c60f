#pragma once
// The controls of the Akai accessory that act on the program rather than on a sound: controllers
// 80 to 85 open screens, run the tape, or step through the programs. Every other controller is an
// ordinary one.

#include <optional>

#include "ui/DeviceFamily.h"

namespace fenz {

enum class AccessoryAction {
  kShowPerform,      // the perform screen
  kShowAmp,          // the first editor's amp and effects page
  kTapeRecord,       // the tape screen, then its record button
  kTapePlay,         // the tape screen, then its play button
  kShowEdit,         // the sound editor
  kShowFilter,       // the first editor's filter page
  kNextProgram,      // the next of the 224 programs, after the last the first
  kPreviousProgram,  // the one before, before the first the last
};

// The action of a controller on the family, or none for an ordinary controller. A consumed
// controller acts only with a value of 1 or more.
std::optional<AccessoryAction> accessoryActionFor(int controller, ui::DeviceFamily family);

// The program delta steps after current, around the 224 programs.
int steppedProgram(int current, int delta);

}  // namespace fenz
