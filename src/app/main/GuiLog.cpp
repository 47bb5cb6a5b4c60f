/*
 * Composes a printf-style line in full, then hands the finished text to the program log and to the
 * view, if one is set.
 */
#include "app/main/GuiLog.h"

#include <cstdarg>
#include <cstdio>

#include "common/FenzLog.h"

namespace {
std::function<void(const std::string&)>& logView() {
  static std::function<void(const std::string&)> view;
  return view;
}
}  // namespace

void FenzGuiLog(const char* format, ...) {
  va_list args;
  va_start(args, format);
  va_list copy;
  va_copy(copy, args);
  // Measuring uses up the copy, which leaves args for the pass that writes.
  const int n = std::vsnprintf(nullptr, 0, format, copy);
  va_end(copy);
  std::string text(n > 0 ? static_cast<size_t>(n) : 0, '\0');
  if (n > 0) std::vsnprintf(text.data(), text.size() + 1, format, args);
  va_end(args);
  FenzLog("%s", text.c_str());
  if (logView()) logView()(text);
}

namespace fenz {
void setGuiLogView(std::function<void(const std::string& line)> view) {
  logView() = std::move(view);
}
}  // namespace fenz
