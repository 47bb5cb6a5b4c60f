// Fuzzes the reader of a hand-off request (what any program of the user's may send the running
// copy), fed in pieces of any size as a socket delivers them. Nothing may crash, no more than the
// limit may be kept, nothing after the line may be taken, and the state must say what the bytes
// hold: the line when it ended within the limit, its length when it ended past it, and still
// reading only while no line feed came.
//
// The first byte picks the piece size (1..256) and a limit (64 bytes, or the program's).

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "app/launch/HandOffRequest.h"
#include "app/launch/SingleInstance.h"

namespace {

void check(bool ok, const char* what) {
  if (!ok) {
    std::fprintf(stderr, "handoff_request_fuzz: %s\n", what);
    __builtin_trap();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const size_t piece = (data[0] & 0x7F) * 2 + 1;
  const qsizetype limit = (data[0] & 0x80) ? 64 : fenz::SingleInstance::kMaxMessageBytes;
  const char* bytes = reinterpret_cast<const char*>(data + 1);
  const size_t n = size - 1;

  fenz::HandOffRequest request(limit);
  size_t taken = 0;
  for (size_t at = 0; at < n; at += piece) {
    const size_t len = piece < n - at ? piece : n - at;
    const fenz::HandOffRequest::State before = request.state();
    const qsizetype got = request.feed(bytes + at, static_cast<qsizetype>(len));
    check(got >= 0 && static_cast<size_t>(got) <= len, "took more than it was given");
    if (before != fenz::HandOffRequest::State::kReading) check(got == 0, "took bytes after the line");
    taken += static_cast<size_t>(got);
  }
  const void* feed = std::memchr(bytes, '\n', n);
  const size_t end = feed ? static_cast<size_t>(static_cast<const char*>(feed) - bytes) : n;
  check(taken == (feed ? end + 1 : n), "took other than the line and its end");
  check(request.length() == static_cast<qsizetype>(end), "the length is not the line's");
  switch (request.state()) {
    case fenz::HandOffRequest::State::kReading:
      check(!feed, "still reading after a line feed");
      break;
    case fenz::HandOffRequest::State::kComplete:
      check(feed && static_cast<qsizetype>(end) <= limit, "a request past the limit");
      check(request.message() == QString::fromUtf8(bytes, static_cast<qsizetype>(end)), "not the line");
      break;
    case fenz::HandOffRequest::State::kTooLong:
      check(feed && static_cast<qsizetype>(end) > limit, "refused within the limit");
      break;
  }
  return 0;
}
