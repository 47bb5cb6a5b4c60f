#pragma once
// The on-screen log: a line written to the program log and, when the application has a log view,
// appended to it. The text reaches both exactly as composed ("%" and all).

#include <functional>
#include <string>

// Main thread.
void FenzGuiLog(const char* format, ...) __attribute__((format(printf, 1, 2)));

namespace fenz {
// Where the composed lines go besides the program log; none by default.
void setGuiLogView(std::function<void(const std::string& line)> view);
}  // namespace fenz
