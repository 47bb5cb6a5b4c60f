/*
 * Reads single values out of the text of Linux system files, without touching the files
 * themselves. The two clock parsers demand that the whole trimmed field is a number and answer
 * none for anything else. The line-based parsers share forEachLine, whose callback returns true to
 * stop: the cpuinfo search ends at its first match, while the os-release search runs to the end so
 * that a later assignment replaces an earlier one.
 */
#include "platform/device/DeviceFileParsers.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace fenz {

namespace {

std::string_view trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r' || s.back() == '\n'))
    s.remove_suffix(1);
  return s;
}

// Calls f(line) for each line of text until f answers true.
template <typename F>
void forEachLine(std::string_view text, F&& f) {
  while (!text.empty()) {
    const size_t nl = text.find('\n');
    // Without a newline nl is npos, and substr then gives the whole rest as the last line.
    if (f(text.substr(0, nl))) return;
    text.remove_prefix(nl == std::string_view::npos ? text.size() : nl + 1);
  }
}

// The shell's reading of an os-release value: quotes removed, escapes inside double quotes undone.
std::optional<std::string> unquote(std::string_view v) {
  std::string out;
  char quote = 0;
  for (size_t i = 0; i < v.size(); ++i) {
    const char c = v[i];
    if (quote == '\'') {
      if (c == '\'')
        quote = 0;
      else
        out.push_back(c);
    } else if (quote == '"') {
      if (c == '"') {
        // Inside double quotes a backslash escapes only these four characters; before others, as
        // in "a\n", it stays in the value.
        quote = 0;
      } else if (c == '\\' && i + 1 < v.size() && std::string_view("\"\\$`").find(v[i + 1]) != std::string_view::npos) {
        out.push_back(v[++i]);
      } else {
        out.push_back(c);
      }
    } else if (c == '"' || c == '\'') {
      quote = c;
    } else if (c == '\\' && i + 1 < v.size()) {
      out.push_back(v[++i]);
    } else {
      out.push_back(c);
    }
  }
  if (quote != 0) return std::nullopt;  // unterminated
  return out;
}

}  // namespace

std::optional<uint64_t> parseCpufreqMaxMHz(std::string_view text) {
  text = trim(text);
  uint64_t kHz = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), kHz);
  // from_chars stops at the first non-digit, so the end check refuses "3500000 kHz". "3500000"
  // gives 3500, and "999" gives none because it would round down to 0 MHz.
  if (ec != std::errc() || end != text.data() + text.size() || kHz / 1000 == 0) return std::nullopt;
  return kHz / 1000;
}

std::optional<uint64_t> parseCpuinfoMHz(std::string_view text) {
  std::optional<uint64_t> mhz;
  forEachLine(text, [&](std::string_view line) {
    const size_t colon = line.find(':');
    if (colon == std::string_view::npos || trim(line.substr(0, colon)) != "cpu MHz") return false;
    const std::string_view value = trim(line.substr(colon + 1));
    double v = 0;
    const auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), v);
    // from_chars also accepts "inf" and "nan", which isfinite turns away; the bounds keep the
    // result above 0 and the cast in range.
    if (ec == std::errc() && end == value.data() + value.size() && std::isfinite(v) && v >= 1 &&
        v < static_cast<double>(std::numeric_limits<uint32_t>::max()))
      mhz = static_cast<uint64_t>(v);
    return true;  // only the first processor's line counts
  });
  return mhz;
}

std::optional<std::string> parseOsReleaseValue(std::string_view text, std::string_view key) {
  std::optional<std::string> found;
  forEachLine(text, [&](std::string_view line) {
    line = trim(line);
    if (line.empty() || line.front() == '#') return false;
    const size_t eq = line.find('=');
    if (eq == std::string_view::npos || line.substr(0, eq) != key) return false;
    // An unterminated quote yields none and leaves the value found before it in place.
    if (std::optional<std::string> v = unquote(line.substr(eq + 1))) found = std::move(v);
    return false;
  });
  return found;
}

}  // namespace fenz
