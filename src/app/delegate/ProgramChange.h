#pragma once
// A MIDI program change travels from the MIDI thread to the main thread as one number: the
// program plus the instrument times 256.

#include <optional>

#include "app/device/MainDefaults.h"

namespace fenz {

struct ProgramChoice {
  int program;
  int instrument;
};

constexpr int encodeProgramChange(int program, int instrument) {
  return program + instrument * 256;
}

// The program (0..223) and instrument of a posted number; none for a program or instrument that
// does not exist (a bank select past the last bank).
constexpr std::optional<ProgramChoice> decodeProgramChange(int number) {
  const ProgramChoice c{number & 255, number >> 8};
  if (number < 0 || c.program > kMaxProgramIndex || c.instrument > kMaxInstrumentIndex) return std::nullopt;
  return c;
}

}  // namespace fenz
