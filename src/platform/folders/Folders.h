#pragma once
// Where FenzSynth finds its resources (wave tables, click sounds, factory bank): the folder named
// by FENZ_RESOURCE_DIR, else a "resources" folder beside the program (or one or two levels up, as
// in the build tree), else the installed share/fenzsynth.

#include <optional>
#include <string>

namespace fenz {

// The folder of the running program, from /proc/self/exe.
std::string executableDir();

// The first candidate folder that holds "wave_0.bin"; none when no candidate does.
std::optional<std::string> findResourceDir();

}  // namespace fenz
