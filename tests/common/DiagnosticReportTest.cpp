/*
 * Checks how repeated conditions are put into words. A running counter is compared with what was
 * seen at the last report, the difference becomes one line with its count grouped in thousands,
 * and the line goes to a sink, which may be a stream or absent.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "common/DiagnosticReport.h"

namespace {

TEST(DiagnosticReport, CountsAreGroupedInThousands) {
  struct Case {
    uint64_t n;
    const char* text;
  };
  // The cases sit on both sides of each new comma, and the largest 64-bit value shows that all 20
  // digits fit.
  const Case cases[] = {{0, "0"},
                        {7, "7"},
                        {999, "999"},
                        {1000, "1,000"},
                        {1234, "1,234"},
                        {999999, "999,999"},
                        {17000000, "17,000,000"},
                        {UINT64_MAX, "18,446,744,073,709,551,615"}};
  for (const Case& c : cases) EXPECT_EQ(fenz::withThousands(c.n), c.text) << c.n;
}

// A single occurrence gets no count; from two on it is added in brackets.
TEST(DiagnosticReport, OneLineInTheConditionsOwnWords) {
  EXPECT_EQ(fenz::diagnosticLine("Voice overflow!", 1), "Voice overflow!");
  EXPECT_EQ(fenz::diagnosticLine("Voice overflow!", 2), "Voice overflow! (2 times)");
  EXPECT_EQ(fenz::diagnosticLine("Voice overflow!", 1234), "Voice overflow! (1,234 times)");
}

// Each report gives what came since the one before, and nothing when nothing came.
TEST(DiagnosticReport, ReportsWhatCameSinceTheLastReport) {
  // The counter only grows here; seen carries the state from one report to the next, so the same
  // variable must be passed each time.
  std::atomic<uint64_t> counter{0};
  uint64_t seen = 0;
  std::vector<std::string> lines;
  const fenz::DiagnosticSink sink = [&](const std::string& line) { lines.push_back(line); };

  fenz::reportCount(counter, seen, "Event Pool empty", sink);
  EXPECT_TRUE(lines.empty());
  counter += 17000000;
  fenz::reportCount(counter, seen, "Event Pool empty", sink);
  fenz::reportCount(counter, seen, "Event Pool empty", sink);
  counter += 1;
  fenz::reportCount(counter, seen, "Event Pool empty", sink);
  EXPECT_EQ(lines, (std::vector<std::string>{"Event Pool empty (17,000,000 times)", "Event Pool empty"}));
  counter += 5;
  // These five are never told: the next report, with a sink again, finds nothing new and the lines
  // stay at two.
  fenz::reportCount(counter, seen, "Event Pool empty", nullptr);  // no sink: the period still ends
  fenz::reportCount(counter, seen, "Event Pool empty", sink);
  EXPECT_EQ(lines.size(), 2u);
}

TEST(DiagnosticReport, AStreamSinkEndsEachLine) {
  char* text = nullptr;
  size_t len = 0;
  FILE* f = open_memstream(&text, &len);
  const fenz::DiagnosticSink sink = fenz::streamSink(f);
  sink("Ghost KeyOff");
  sink("Voice overflow! (3 times)");
  // Closing the stream brings text and len up to date; the buffer then belongs to the caller, who
  // frees it.
  std::fclose(f);
  EXPECT_STREQ(text, "Ghost KeyOff\nVoice overflow! (3 times)\n");
  std::free(text);
}

}  // namespace
