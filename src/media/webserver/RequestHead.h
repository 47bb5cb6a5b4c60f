#pragma once
// A request's head (request line and headers) looked at before its body is read, so a body past
// the limit is refused at once instead of held in memory: the server's HTTP library buffers a
// whole request before it hands it on. Pure: the bytes received so far in, the decision out.

#include <cstdint>
#include <string>
#include <string_view>

namespace fenz {

// Header lines as HTTP reads them, here and in a form's parts: names (and tokens such as
// "100-continue") compared without regard to case, values without the spaces and tabs around them.
bool httpEqualsIgnoringCase(std::string_view a, std::string_view b);
std::string_view httpTrim(std::string_view s);

// The longest head taken.
inline constexpr size_t kMaxRequestHeadBytes = 64 * 1024;

struct RequestHeadCheck {
  enum Decision {
    kIncomplete,  // the head has not all arrived
    kAccept,      // let the request through
    kRefuse,      // answer status and close
  } decision = kIncomplete;
  int status = 0;
  std::string reason;
  uint64_t bodyBytes = 0;        // what the head announces
  bool expectsContinue = false;  // "Expect: 100-continue": the client waits for a go-ahead
};

// maxBodyBytes applies to a POST; any other request may carry at most otherBodyBytes. A body needs
// a Content-Length: a chunked one is refused (411), as are two lengths that differ or a length that
// is not a number (400), and a length past the limit (413).
RequestHeadCheck checkRequestHead(std::string_view received, uint64_t maxBodyBytes, uint64_t otherBodyBytes);

}  // namespace fenz
