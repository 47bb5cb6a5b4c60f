/*
 * Formats a line on the caller's stack and passes it to the sink held in an atomic pointer, or to
 * standard error.
 */
#include "platform/PlatformLog.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>

namespace fenz {
namespace {
std::atomic<PlatformLogSink> logSink{nullptr};
}

void setPlatformLogSink(PlatformLogSink sink) {
  logSink.store(sink);
}

void platformLog(const char* format, ...) {
  char line[1024];
  va_list args;
  va_start(args, format);
  std::vsnprintf(line, sizeof line, format, args);
  va_end(args);
  // Loaded once, so the pointer tested is the one called.
  if (PlatformLogSink sink = logSink.load()) {
    sink(line);
  } else {
    std::fprintf(stderr, "%s\n", line);
  }
}

}  // namespace fenz
