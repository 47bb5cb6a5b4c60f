#pragma once
// The request a second start sends the running copy: one line, its URL (or nothing, to bring the
// window forward). This reads it from the bytes as they arrive, and takes nothing after the line:
// one request per connection. A line longer than maxBytes is not kept; it is counted to its end,
// so that the refusal can say how long it was.

#include <QByteArray>
#include <QString>

namespace fenz {

class HandOffRequest {
 public:
  enum class State {
    kReading,   // the line has not ended yet
    kComplete,  // message() is the request
    kTooLong,   // the line ended past maxBytes; length() says how long it was
  };

  explicit HandOffRequest(qsizetype maxBytes) : maxBytes_(maxBytes) {}

  // Takes bytes up to and with the line's end; what follows it is not taken. The number taken.
  qsizetype feed(const char* data, qsizetype size);

  State state() const { return state_; }
  // The line without its end, from UTF-8 (kComplete).
  QString message() const { return QString::fromUtf8(line_); }
  // The bytes of the line so far, its end not counted.
  qsizetype length() const { return length_; }

 private:
  qsizetype maxBytes_;
  QByteArray line_;
  qsizetype length_ = 0;
  State state_ = State::kReading;
};

}  // namespace fenz
