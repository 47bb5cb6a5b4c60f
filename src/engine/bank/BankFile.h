#pragma once
// Bank files and program texts: lines of key TAB value LF. A header states the bank's shape
// ("FenzSynth" "2.6", "NumPrograms", "NumParamGroups", one "ParamCount" per group), then each
// program gives "ProgramName", and per group "ParamGroupName" and its entries by parameter name.
// Readers match groups and parameters by name, so files of other versions load as far as names
// agree. The member functions declared in AudioParam.h live in BankFile.cpp; the functions here are
// the same readers and writers over text in memory, for the rack's program texts and the fuzzers.
//
// Everything outside comes in bounded: header counts, line lengths, blob sizes; values are clamped
// into 0..1 (NaN becomes the parameter's default); numbers are read and written in the "C" locale.

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/AudioParam.h"

inline constexpr char kBankFileVersion[] = "2.6";
inline constexpr int kBankKVCapacity = 127;  // a key or value of up to 126 characters, and its terminator
inline constexpr int kBankNameBytes = 120;   // program names are kept to this many bytes of UTF-8
inline constexpr int kMaxBankPrograms = 4096;
inline constexpr int kMaxBankParamGroups = 64;
inline constexpr int kMaxBankParamCount = 4096;

// What went wrong while a bank was read. A program that fails keeps what it read before the fault;
// reading goes on with the next "ProgramName" line, so later programs stay in their own slots.
struct AudioBankLoadReport {
  bool headerRead = false;
  std::vector<int> failedPrograms;  // file program indices
  bool endedEarly = false;          // the file ended before its last program was complete
};

// The whole bank as text, and the program text: the bank's header followed by one program.
std::string FenzBankText(const AudioBank& bank);
std::string FenzProgramText(const AudioBank& bank, const AudioProgram& program);

// AudioBank::load over text in memory.
int FenzLoadBankText(AudioBank& bank, std::string_view text, int firstProgram, AudioBankLoadReport* report = nullptr);

// Reads a program text (header and one program) into program: 0, or -1 when the header or the
// program is malformed (what was read before the fault stays).
int FenzReadProgramText(std::string_view text, AudioProgram& program, AudioBankMigrate migrate);
