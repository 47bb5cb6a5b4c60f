/*
 * Decides from the bytes received so far whether a request goes on, waits for more or is answered
 * with an error. checkRequestHead finds the blank line that ends the head, walks the header lines
 * with httpTrim and httpEqualsIgnoringCase, and holds the announced length against the limit for
 * the method. Nothing is kept between calls, so a caller passes everything from the first byte
 * again after each arrival.
 */
#include "media/webserver/RequestHead.h"

#include <algorithm>
#include <cctype>
#include <optional>

namespace fenz {

namespace {

std::optional<uint64_t> parseLength(std::string_view s) {
  // Nineteen digits at most, 9999999999999999999, still fit in 64 bits, so the sum below cannot
  // wrap. An empty value gives none, not 0.
  if (s.empty() || s.size() > 19) return std::nullopt;
  uint64_t n = 0;
  for (char c : s) {
    if (c < '0' || c > '9') return std::nullopt;
    n = n * 10 + static_cast<uint64_t>(c - '0');
  }
  return n;
}

RequestHeadCheck refuse(int status, std::string reason) {
  RequestHeadCheck c;
  c.decision = RequestHeadCheck::kRefuse;
  c.status = status;
  c.reason = std::move(reason);
  return c;
}

}  // namespace

bool httpEqualsIgnoringCase(std::string_view a, std::string_view b) {
  // Sizes are compared first because std::equal reads as many characters of b as a has.
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

std::string_view httpTrim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

RequestHeadCheck checkRequestHead(std::string_view received, uint64_t maxBodyBytes, uint64_t otherBodyBytes) {
  const size_t end = received.substr(0, kMaxRequestHeadBytes).find("\r\n\r\n");
  if (end == std::string_view::npos) {
    // A caller that peeks at most kMaxRequestHeadBytes never holds more, so reaching that size
    // must already count as too long.
    if (received.size() >= kMaxRequestHeadBytes) return refuse(431, "The request's headers are too long");
    return {};
  }
  const std::string_view head = received.substr(0, end);
  const size_t firstLineEnd = std::min(head.find("\r\n"), head.size());
  const std::string_view requestLine = head.substr(0, firstLineEnd);
  const std::string_view method = requestLine.substr(0, requestLine.find(' '));

  RequestHeadCheck check;
  check.decision = RequestHeadCheck::kAccept;
  std::optional<uint64_t> length;
  for (size_t at = firstLineEnd + 2; at < head.size();) {
    size_t lineEnd = head.find("\r\n", at);
    if (lineEnd == std::string_view::npos) lineEnd = head.size();
    const std::string_view line = head.substr(at, lineEnd - at);
    at = lineEnd + 2;
    const size_t colon = line.find(':');
    if (colon == std::string_view::npos) continue;  // the HTTP library judges a malformed line
    const std::string_view key = httpTrim(line.substr(0, colon)), value = httpTrim(line.substr(colon + 1));
    if (httpEqualsIgnoringCase(key, "Content-Length")) {
      const std::optional<uint64_t> n = parseLength(value);
      // Repeated lengths pass when they agree: 5 and 5 is accepted, 5 and 6 is refused.
      if (!n || (length && *length != *n)) return refuse(400, "The request's length is damaged");
      length = n;
    } else if (httpEqualsIgnoringCase(key, "Transfer-Encoding")) {
      return refuse(411, "A request's body needs a length");
    } else if (httpEqualsIgnoringCase(key, "Expect") && httpEqualsIgnoringCase(value, "100-continue")) {
      check.expectsContinue = true;
    }
  }
  check.bodyBytes = length.value_or(0);
  const uint64_t limit = method == "POST" ? maxBodyBytes : otherBodyBytes;
  if (check.bodyBytes > limit) {
    RequestHeadCheck r = refuse(413, "The file is too large");
    // Only this refusal carries the length, so the caller knows how much body to drop.
    r.bodyBytes = check.bodyBytes;
    return r;
  }
  return check;
}

}  // namespace fenz
