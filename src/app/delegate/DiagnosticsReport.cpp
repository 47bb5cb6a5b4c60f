#include "app/delegate/DiagnosticsReport.h"

#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "common/FenzLog.h"
#include "engine/core/AudioEngine.h"
#include "engine/perform/AudioPerformer.h"
#include "host/rack/AudioRack.h"

namespace fenz {

int logEngineDiagnostics(AudioEngine& engine, AudioRack& rack) {
  char* text = nullptr;
  size_t size = 0;
  FILE* stream = open_memstream(&text, &size);
  if (!stream) return 0;
  engine.reportDiagnostics(stream);
  for (int p = 0; p < AudioRack::kMaxPerformers; ++p)
    if (AudioPerformer* perf = rack.getPerformer(p)) perf->reportDiagnostics(stream);
  std::fclose(stream);
  int lines = 0;
  std::string_view all(text, size);
  while (!all.empty()) {
    const size_t end = all.find('\n');
    const std::string_view line = all.substr(0, end);
    if (!line.empty()) {
      FenzLog("%.*s", static_cast<int>(line.size()), line.data());
      ++lines;
    }
    if (end == std::string_view::npos) break;
    all.remove_prefix(end + 1);
  }
  std::free(text);
  return lines;
}

}  // namespace fenz
