/*
 * Passes the rack a callback that logs each reported line as plain text and counts it.
 */
#include "app/delegate/DiagnosticsReport.h"

#include <string>

#include "common/FenzLog.h"
#include "host/rack/AudioRack.h"

namespace fenz {

int logEngineDiagnostics(AudioRack& rack) {
  int lines = 0;
  rack.reportDiagnostics([&lines](const std::string& line) {
    FenzLog("%s", line.c_str());
    ++lines;
  });
  return lines;
}

}  // namespace fenz
