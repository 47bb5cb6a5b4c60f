/*
 * Checks the program log from the caller to the file. FenzLog puts a line into a ring, a writer
 * started by FenzLogStart takes it to the file and, if asked, to standard error, and FenzLogFlush
 * waits so that a test can read the result. The log is shared by the whole process, so the fixture
 * shuts it down after each test. The tests cover lines logged before, during and after a run,
 * several threads, a full ring, an unopenable file and reading back the tail.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "common/FenzLog.h"
#include "common/RenderThread.h"
#include "support/TempDir.h"

namespace {

using fenz::test::TempDir;

// A file that cannot be opened gives no lines, so a missing log shows up as a wrong count.
std::vector<std::string> readLines(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// "YYYY-MM-DD HH:MM:SS +ZZZZ: message" gives the message; anything else is marked malformed.
std::string messageOf(const std::string& line) {
  // In the shape d stands for a digit and s for a sign; other characters must match exactly. The
  // prefix is 27 characters long, and the sizeof below leaves out the closing zero.
  static const char kShape[] = "dddd-dd-dd dd:dd:dd sdddd: ";
  const size_t n = sizeof kShape - 1;
  bool ok = line.size() >= n;
  for (size_t i = 0; ok && i < n; ++i) {
    const char c = line[i];
    if (kShape[i] == 'd')
      ok = std::isdigit(static_cast<unsigned char>(c)) != 0;
    else if (kShape[i] == 's')
      ok = c == '+' || c == '-';
    else
      ok = c == kShape[i];
  }
  return ok ? line.substr(n) : "<malformed: " + line + ">";
}

// Each test has its own log folder; the log is shut down (and so drained) after it.
class FenzLogTest : public ::testing::Test {
 protected:
  // Only the path is set. Each test starts the log itself, since when and how it starts is what
  // many of them check.
  void SetUp() override { folder = dir.file("Library/KelvanePrivate"); }
  void TearDown() override { FenzLogShutdown(); }
  std::string logFile() const { return folder + "/log.txt"; }

  TempDir dir;
  std::string folder;
};

TEST_F(FenzLogTest, AppendsDatedLinesToTheFileInTheLogFolder) {
  ASSERT_TRUE(FenzLogStart(folder.c_str(), false));
  FenzLog("Error moving Media dir: %s", "No such file or directory");
  FenzLog("with a line feed of its own\n");
  FenzLogFlush();
  const auto lines = readLines(logFile());
  // A line feed doubled by the log would show here as a third, empty line.
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(messageOf(lines[0]), "Error moving Media dir: No such file or directory");
  EXPECT_EQ(messageOf(lines[1]), "with a line feed of its own");

  // A restart appends; it never trims.
  FenzLogShutdown();
  ASSERT_TRUE(FenzLogStart(folder.c_str(), false));
  FenzLog("third");
  FenzLogFlush();
  EXPECT_EQ(readLines(logFile()).size(), 3u);
}

TEST_F(FenzLogTest, EchoesToStandardError) {
  testing::internal::CaptureStderr();
  ASSERT_TRUE(FenzLogStart(folder.c_str(), true));
  FenzLog("echo %d", 42);
  // The echo comes from the writer, so the capture may be read only after the flush.
  FenzLogFlush();
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find(": echo 42\n"), std::string::npos) << err;
}

// The command-line tools' log: standard error only, no file anywhere.
TEST_F(FenzLogTest, ConsoleStartWritesNoFile) {
  testing::internal::CaptureStderr();
  ASSERT_TRUE(FenzLogStartConsole());
  FenzLog("console %d", 7);
  FenzLogFlush();
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find(": console 7\n"), std::string::npos) << err;
  EXPECT_FALSE(FenzLogReadTail());
  EXPECT_FALSE(std::filesystem::exists(logFile()));
  // TearDown shuts the log down once more, so a second shutdown has to be harmless.
  FenzLogShutdown();
}

TEST_F(FenzLogTest, ConcurrentLinesStayWhole) {
  ASSERT_TRUE(FenzLogStart(folder.c_str(), false));
  // Taken as a difference, so that only lines dropped in this test count.
  const uint64_t droppedBefore = FenzLogDroppedLines();
  constexpr int kThreads = 8, kLines = 300;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([t] {
      for (int i = 0; i < kLines; ++i) FenzLog("thread %d line %d %s", t, i, "0123456789abcdefghijklmnopqrstuvwxyz");
    });
  for (auto& th : threads) th.join();
  FenzLogFlush();
  const uint64_t dropped = FenzLogDroppedLines() - droppedBefore;

  std::vector<int> nextLine(kThreads, 0);
  uint64_t written = 0, reportedDropped = 0;
  for (const std::string& line : readLines(logFile())) {
    const std::string msg = messageOf(line);
    unsigned long long n = 0;
    int t = -1, i = -1;
    char tail[64] = {};
    // The format stops one letter short of the end and reads the last l as a string. sscanf does
    // not tell whether literal text after the last conversion matched, so a result of 2 with the
    // tail "l" is what proves the whole sentence was there.
    if (std::sscanf(msg.c_str(), "%llu log lines dropped, the log queue was ful%63s", &n, tail) == 2 &&
        std::string(tail) == "l") {
      reportedDropped += n;
      continue;
    }
    ASSERT_EQ(std::sscanf(msg.c_str(), "thread %d line %d %63s", &t, &i, tail), 3) << line;
    ASSERT_EQ(std::string(tail), "0123456789abcdefghijklmnopqrstuvwxyz") << line;
    ASSERT_TRUE(t >= 0 && t < kThreads) << line;
    EXPECT_GT(i, nextLine[static_cast<size_t>(t)] - 1) << "each thread's lines keep their order";
    nextLine[static_cast<size_t>(t)] = i + 1;
    ++written;
  }
  // Each of the 8 * 300 = 2400 lines is either in the file or counted as dropped, and the log's
  // own reports must add up to the same number of drops.
  EXPECT_EQ(written + dropped, static_cast<uint64_t>(kThreads * kLines));
  EXPECT_EQ(reportedDropped, dropped);
}

TEST_F(FenzLogTest, RenderThreadLogsWithoutAllocating) {
  // Starting, flushing and reading stay outside the render scope, so only FenzLog itself is held
  // to its rule.
  ASSERT_TRUE(FenzLogStart(folder.c_str(), false));
  {
    fenz::RenderScope render;  // the test build aborts on any allocation in here
    for (int i = 0; i < 20; ++i) FenzLog("Voice overflow! %d %s %.2f", i, "voices", 0.5);
  }
  FenzLogFlush();
  const auto lines = readLines(logFile());
  ASSERT_EQ(lines.size(), 20u);
  EXPECT_EQ(messageOf(lines[19]), "Voice overflow! 19 voices 0.50");
}

// Counts matches that do not overlap: "aa" is found once in "aaa". The text looked for must not be
// empty, or the search would never move on.
size_t countOf(const std::string& text, const std::string& what) {
  size_t n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size())) ++n;
  return n;
}

TEST_F(FenzLogTest, FullQueueDropsAndReports) {
  // With no writer running lines wait in the ring until it is full; the rest are counted. Each
  // still reaches the console at once.
  const uint64_t droppedBefore = FenzLogDroppedLines();
  // Has to be more than the ring holds; the check that some lines were dropped guards this.
  constexpr int kLines = 2000;
  testing::internal::CaptureStderr();
  for (int i = 0; i < kLines; ++i) FenzLog("early %d", i);
  const std::string console = testing::internal::GetCapturedStderr();
  EXPECT_EQ(countOf(console, ": early "), size_t{kLines});
  // The last line found the ring full, so it was dropped from the file and yet reached the
  // console.
  EXPECT_EQ(countOf(console, ": early 1999\n"), 1u);
  const uint64_t dropped = FenzLogDroppedLines() - droppedBefore;
  ASSERT_GT(dropped, 0u);
  ASSERT_TRUE(FenzLogStart(folder.c_str(), false));
  FenzLogFlush();
  const auto lines = readLines(logFile());
  // The kept lines and one report of the rest: had 500 been dropped, 1500 + 1 = 1501 lines. The
  // ring keeps the oldest lines, so the file begins with the first one logged.
  ASSERT_EQ(lines.size(), kLines - dropped + 1);
  EXPECT_EQ(messageOf(lines.front()), "early 0");
  EXPECT_EQ(messageOf(lines.back()), std::to_string(dropped) + " log lines dropped, the log queue was full");
}

TEST_F(FenzLogTest, LineBeforeStartReachesTheConsoleAtOnceAndTheFileAfterStart) {
  testing::internal::CaptureStderr();
  FenzLog("Starting up %d", 7);
  // Read before the log is started, so the line can only have come from the caller itself.
  const std::string atOnce = testing::internal::GetCapturedStderr();
  EXPECT_EQ(countOf(atOnce, ": Starting up 7\n"), 1u) << atOnce;

  testing::internal::CaptureStderr();
  // Started with the echo on, as only then could the writer repeat the early line by mistake.
  ASSERT_TRUE(FenzLogStart(folder.c_str(), true));
  FenzLog("after start");
  FenzLogFlush();
  const std::string later = testing::internal::GetCapturedStderr();
  EXPECT_EQ(countOf(later, "Starting up 7"), 0u) << "echoed once, not again by the writer";
  EXPECT_EQ(countOf(later, ": after start\n"), 1u) << later;

  const auto lines = readLines(logFile());
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(messageOf(lines[0]), "Starting up 7");
  EXPECT_EQ(messageOf(lines[1]), "after start");
}

TEST_F(FenzLogTest, RenderThreadLineBeforeStartReachesTheConsoleWhenTheWriterRuns) {
  testing::internal::CaptureStderr();
  std::thread render([] {
    fenz::RenderScope scope;  // formats into the ring and nothing else: no allocation, no I/O
    FenzLog("Voice overflow!");
  });
  // Joined before the main thread logs, which fixes the order of the two lines.
  render.join();
  FenzLog("from the main thread");
  const std::string beforeStart = testing::internal::GetCapturedStderr();
  EXPECT_EQ(countOf(beforeStart, "Voice overflow!"), 0u) << beforeStart;
  EXPECT_EQ(countOf(beforeStart, ": from the main thread\n"), 1u) << beforeStart;

  testing::internal::CaptureStderr();
  ASSERT_TRUE(FenzLogStart(folder.c_str(), true));
  FenzLogFlush();
  const std::string afterStart = testing::internal::GetCapturedStderr();
  EXPECT_EQ(countOf(afterStart, ": Voice overflow!\n"), 1u) << afterStart;
  EXPECT_EQ(countOf(afterStart, "from the main thread"), 0u) << afterStart;
  const auto lines = readLines(logFile());
  ASSERT_EQ(lines.size(), 2u);
  // The file keeps the order of logging, although the console heard the main thread's line first.
  EXPECT_EQ(messageOf(lines[0]), "Voice overflow!");
  EXPECT_EQ(messageOf(lines[1]), "from the main thread");
}

TEST_F(FenzLogTest, AfterShutdownCallersEchoAgain) {
  ASSERT_TRUE(FenzLogStart(folder.c_str(), false));
  FenzLogShutdown();
  testing::internal::CaptureStderr();
  FenzLog("after shutdown");
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(countOf(err, ": after shutdown\n"), 1u) << err;
  // Started without the echo; the line logged between the two runs waited in the ring and now goes
  // to the file.
  ASSERT_TRUE(FenzLogStart(folder.c_str(), false));
  FenzLogFlush();
  EXPECT_EQ(messageOf(readLines(logFile()).back()), "after shutdown");
}

TEST_F(FenzLogTest, LongMessagesAreCutButStayOneLine) {
  ASSERT_TRUE(FenzLogStart(folder.c_str(), false));
  const std::string longText(5000, 'y');
  FenzLog("%s", longText.c_str());
  FenzLog("after");
  FenzLogFlush();
  const auto lines = readLines(logFile());
  ASSERT_EQ(lines.size(), 2u);
  // The message may hold nothing but y; the length at which it is cut is left open. A broken date
  // would fail too, since the marker from messageOf has other letters.
  EXPECT_EQ(messageOf(lines[0]).find_first_not_of('y'), std::string::npos);
  EXPECT_EQ(messageOf(lines[1]), "after");
}

TEST_F(FenzLogTest, UnopenableFileIsReportedAndNeverStopsTheCaller) {
  // A plain file stands where a folder is needed, so the log folder cannot be made below it.
  dir.touch("plainfile");
  testing::internal::CaptureStderr();
  EXPECT_FALSE(FenzLogStart(dir.file("plainfile/sub").c_str(), true));
  FenzLog("still on the console");
  FenzLogFlush();
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("Cannot create log file!"), std::string::npos) << err;
  EXPECT_NE(err.find(": still on the console\n"), std::string::npos) << err;
  EXPECT_FALSE(FenzGetLogFromFile(200));
}

// TearDown here shuts down a log that was never started.
TEST_F(FenzLogTest, TailIsNoneBeforeTheLogIsOpen) {
  EXPECT_FALSE(FenzGetLogFromFile(200));
}

TEST_F(FenzLogTest, TailCountsSentences) {
  ASSERT_TRUE(FenzLogStart(folder.c_str(), false));
  // An open but empty log gives an empty text, which is not the same as the none given before the
  // log is open.
  EXPECT_EQ(FenzGetLogFromFile(200), "");  // an empty log
  for (int i = 0; i < 150; ++i) FenzLog("Message number %d.", i);
  // No flush comes first, so the read itself has to take in lines that were only just logged.
  const auto all = FenzGetLogFromFile(200);
  ASSERT_TRUE(all);
  std::ifstream in(logFile(), std::ios::binary);
  std::stringstream file;
  file << in.rdbuf();
  EXPECT_EQ(*all, file.str());  // fewer sentences than asked for: the whole log

  // Each message ends with a full stop, so three sentences are the last three lines. Their dates
  // must come whole, or messageOf would mark them malformed.
  const auto tail = FenzGetLogFromFile(3);
  ASSERT_TRUE(tail);
  std::vector<std::string> tailLines;
  std::istringstream ts(*tail);
  for (std::string l; std::getline(ts, l);) tailLines.push_back(messageOf(l));
  EXPECT_EQ(tailLines, (std::vector<std::string>{"Message number 147.", "Message number 148.", "Message number 149."}));
}

TEST_F(FenzLogTest, TailSurvivesAStrayByte) {
  ASSERT_TRUE(FenzLogStart(folder.c_str(), false));
  FenzLog("before.");
  // FF never occurs in valid UTF-8. The space after the escape is needed: a hex escape takes in
  // all hex digits that follow, and the b of byte is one.
  FenzLog("a stray \xFF byte.");
  FenzLog("after.");
  const auto tail = FenzGetLogFromFile(200);
  ASSERT_TRUE(tail);
  EXPECT_NE(tail->find(": before.\n"), std::string::npos);
  EXPECT_NE(tail->find("a stray \xEF\xBF\xBD byte."), std::string::npos);  // U+FFFD in its place
  EXPECT_NE(tail->find(": after.\n"), std::string::npos);
}

}  // namespace
