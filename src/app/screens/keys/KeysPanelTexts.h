#pragma once
// What the keys panel shows and how its play-mode button steps.

#include <optional>
#include <string>

namespace fenz::keys {

// The performers' play modes, as the rack and the "Keyboard Mode" setting number them.
enum PlayMode { kPlayPoly = 0, kPlayMono = 1, kPlayLegato = 2 };

// Poly becomes mono, mono legato, legato poly (and anything else poly).
int nextPlayMode(int mode);
// "Poly", "Mono", "Legato"; nothing for another value (the title stays).
std::optional<const char*> playModeTitle(int mode);
const char* holdTitle(bool on);      // "Hold\nOn" / "Hold\nOff"
const char* velocityTitle(bool on);  // "Velo\nOn" / "Velo\nOff"
// "Voice 1" for instrument 0.
std::string voiceLabel(int instrument);

}  // namespace fenz::keys
