/*
 * Maps play modes, switches and instrument numbers to the panel's button texts, keeping no state.
 */
#include "app/screens/keys/KeysPanelTexts.h"

namespace fenz::keys {

int nextPlayMode(int mode) {
  switch (mode) {
    case kPlayPoly:
      return kPlayMono;
    case kPlayMono:
      return kPlayLegato;
    // Legato and unknown numbers both land here, so a stray mode such as 7 steps back to poly.
    default:
      return kPlayPoly;
  }
}

std::optional<const char*> playModeTitle(int mode) {
  switch (mode) {
    case kPlayPoly:
      return "Poly";
    case kPlayMono:
      return "Mono";
    case kPlayLegato:
      return "Legato";
    default:
      return std::nullopt;
  }
}

const char* holdTitle(bool on) {
  return on ? "Hold\nOn" : "Hold\nOff";
}

const char* velocityTitle(bool on) {
  return on ? "Velo\nOn" : "Velo\nOff";
}

std::string voiceLabel(int instrument) {
  // Instruments count from 0, labels from 1.
  return "Voice " + std::to_string(instrument + 1);
}

}  // namespace fenz::keys
