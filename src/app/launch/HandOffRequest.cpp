/*
 * Cuts one line out of chunks as they arrive; once it has ended, feed takes nothing more.
 */
#include "app/launch/HandOffRequest.h"

#include <cstring>

namespace fenz {

qsizetype HandOffRequest::feed(const char* data, qsizetype size) {
  if (state_ != State::kReading || size <= 0) return 0;
  const char* end = static_cast<const char*>(memchr(data, '\n', static_cast<size_t>(size)));
  const qsizetype part = end ? end - data : size;
  // Kept while it fits; past the limit only counted.
  if (length_ + part <= maxBytes_) line_.append(data, part);
  length_ += part;
  // Drops what earlier calls kept: with maxBytes_ 5, "abc" then "def" leaves length_ 6 and line_
  // empty.
  if (length_ > maxBytes_) line_.clear();
  if (!end) return size;
  state_ = length_ > maxBytes_ ? State::kTooLong : State::kComplete;
  return part + 1;
}

}  // namespace fenz
