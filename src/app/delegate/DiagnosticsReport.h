#pragma once
// What the render thread met (voice overflows, a full event pool, doubled key presses) is only
// counted there; this writes what came since the last call to the program log, which also echoes
// it to the console, one counted line per condition ("Voice overflow! (1,234 times)"). The
// application calls it from a main-thread timer.

class AudioRack;

namespace fenz {

inline constexpr int kDiagnosticsIntervalMs = 1000;

// Logs one line per condition reported since the last call; the number of lines logged.
int logEngineDiagnostics(AudioRack& rack);

}  // namespace fenz
