#pragma once
// Parsers of the system files the device probe reads. Each takes the file's text and gives the
// value or none; none means the file does not tell, never zero.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace fenz {

// cpufreq's cpuinfo_max_freq: the processor's highest clock in kHz, one decimal number. In MHz,
// the remainder dropped.
std::optional<uint64_t> parseCpufreqMaxMHz(std::string_view text);

// The first "cpu MHz" line of /proc/cpuinfo ("cpu MHz\t\t: 2994.372"), in whole MHz. That is the
// clock at the moment of reading, lowered when the processor saves power.
std::optional<uint64_t> parseCpuinfoMHz(std::string_view text);

// A value of os-release (KEY=value, shell quoting with "..." or '...'), the last assignment winning.
std::optional<std::string> parseOsReleaseValue(std::string_view text, std::string_view key);

}  // namespace fenz
