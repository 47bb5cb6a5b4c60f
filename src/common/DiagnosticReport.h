#pragma once
// Reporting what the render thread met. The render thread may not print, so it only counts;
// another thread (a main-thread timer in the application, the renderer at its end) reports the
// counts: one line per condition and report period, in the condition's own words, with the count
// when it came more than once ("Voice overflow! (1,234 times)").

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>

namespace fenz {

// Where report lines go; each line comes without its newline.
using DiagnosticSink = std::function<void(const std::string& line)>;

// A sink that writes each line, with a newline, to a stream.
DiagnosticSink streamSink(FILE* to);

// 1234567 as "1,234,567".
std::string withThousands(uint64_t n);

// The words alone for one time, else the words with the count: "Voice overflow! (1,234 times)".
std::string diagnosticLine(const std::string& words, uint64_t count);

// Reports what a counter gained since the last report (seen), as one line, and moves seen on.
// Nothing is written when it gained nothing. One reporting thread at a time per counter.
void reportCount(const std::atomic<uint64_t>& counter, uint64_t& seen, const std::string& words,
                 const DiagnosticSink& sink);

}  // namespace fenz
