#pragma once
// The program log: one line per message, "<date>: <message>\n", appended to "log.txt" in the log
// folder and echoed to standard error. Any thread may log, the render thread included: FenzLog only
// formats into a slot of a fixed ring (allocated once, claimed without a lock) and a writer thread
// appends whole lines to the file. When the ring is full the line is dropped and counted; the writer
// reports the count in its next line.
//
// Whoever starts the program calls FenzLogStart with the log folder. Every line reaches the console
// from the first call on: until the writer runs, the caller echoes its own line at once (the render
// thread excepted: it only formats, and its line reaches the console when the writer starts). Lines
// logged before FenzLogStart also wait in the ring and reach the file once the log starts.

#include <cstdarg>
#include <cstdint>
#include <optional>
#include <string>

// Opens (creating folder and file as needed) folder/log.txt for appending and starts the writer.
// Returns false when the file cannot be opened; lines then go to standard error only, and the writer
// tries to open the file again with each batch. A second start switches to the new folder.
// echoToConsole is the writer's echo; lines logged while no writer runs are always echoed.
bool FenzLogStart(const char* folder, bool echoToConsole = true);
// Starts the writer without a file: every line goes to standard error. For the command-line tools,
// whose messages are for the person at the terminal and belong in no program's log file.
bool FenzLogStartConsole();
// Starts the writer without a file; echoToConsole false drops every line (a tool whose log file
// cannot be opened and whose user did not ask to see the log).
bool FenzLogStartWithoutFile(bool echoToConsole);
// Writes what is queued, stops the writer and closes the file; callers echo their lines again.
void FenzLogShutdown();
// Waits until every line queued before the call is written. Not for the render thread.
void FenzLogFlush();

void FenzLog(const char* format, ...) __attribute__((format(printf, 1, 2)));
void FenzLogV(const char* format, va_list args);

// The log's tail from its n-th last sentence (ICU sentence breaking over the file read as UTF-8, bad
// bytes replaced), or std::nullopt when the log file is not open. Only the last kLogTailBytes of the
// file are read.
constexpr long kLogTailBytes = 1L << 20;
std::optional<std::string> FenzGetLogFromFile(int n);

// The raw tail of the log file after a flush (at most 1 MiB); none when the log is not started.
std::optional<std::string> FenzLogReadTail();

// Lines refused because the ring was full, since the start of the process.
uint64_t FenzLogDroppedLines();
