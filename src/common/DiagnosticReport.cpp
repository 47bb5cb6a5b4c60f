/*
 * Turns counter gains into report lines and hands them to a sink.
 */
#include "common/DiagnosticReport.h"

namespace fenz {

// The sink keeps only the pointer, so the stream must stay open as long as the sink is used.
DiagnosticSink streamSink(FILE* to) {
  return [to](const std::string& line) {
    std::fputs(line.c_str(), to);
    std::fputc('\n', to);
  };
}

std::string withThousands(uint64_t n) {
  std::string digits = std::to_string(n);
  std::string out;
  out.reserve(digits.size() + digits.size() / 3);
  for (size_t i = 0; i < digits.size(); ++i) {
    // For 1234567, commas go in with 6 and 3 digits left.
    if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
    out += digits[i];
  }
  return out;
}

std::string diagnosticLine(const std::string& words, uint64_t count) {
  if (count == 1) return words;
  return words + " (" + withThousands(count) + " times)";
}

void reportCount(const std::atomic<uint64_t>& counter, uint64_t& seen, const std::string& words,
                 const DiagnosticSink& sink) {
  const uint64_t now = counter.load(std::memory_order_relaxed);
  if (now == seen) return;
  const uint64_t gained = now - seen;
  // Moves on even without a sink, so that gain is not reported later.
  seen = now;
  if (sink) sink(diagnosticLine(words, gained));
}

}  // namespace fenz
