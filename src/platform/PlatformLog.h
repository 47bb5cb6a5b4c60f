#pragma once
// The one place where the platform layer reports what it meets (no sound device, a file that will
// not open). Lines go to standard error until the application hands in the program log with
// setPlatformLogSink. Never call platformLog on the render thread: it formats and writes.

namespace fenz {

// Receives one finished line, without a line feed. Must be safe to call from any thread.
using PlatformLogSink = void (*)(const char* line);

// Routes every later line to the sink; null restores standard error. Set it once at start-up.
void setPlatformLogSink(PlatformLogSink sink);

void platformLog(const char* format, ...) __attribute__((format(printf, 1, 2)));

}  // namespace fenz
