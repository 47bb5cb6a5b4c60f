#pragma once
// What the file operations of the media folder answer: the value, or the error as a value that
// names the step that failed, the path and the reason (the system's words, or ours for a refusal
// of our own), fit for a log line or an alert.

#include <optional>
#include <string>
#include <utility>

namespace fenz {

enum class FileStep {
  kName,    // the name given cannot be used for a file
  kList,    // reading the folder
  kOpen,    // opening the file (or finding what it is)
  kRead,    // reading it
  kCreate,  // making the folder or the temporary file
  kWrite,   // writing the temporary file
  kFlush,   // flushing it to the disk
  kPlace,   // moving it into place
  kMove,    // renaming a file of the folder
  kRemove,  // removing one
  kCopy,    // a copy that did not come out whole
};

enum class FileFault {
  kSystem,      // the system refused: code is its errno
  kBadName,     // empty, ".", "..", holding "/" or a zero byte, or hidden
  kNotRegular,  // a folder, FIFO, device or socket where a file was wanted
  kTooLarge,    // past the size the caller allows
  kChanged,     // the source changed while it was copied
  kStopped,     // the caller asked the work to stop
};

struct FileError {
  FileStep step = FileStep::kOpen;
  FileFault fault = FileFault::kSystem;
  std::string path;
  int code = 0;        // errno for kSystem, else 0
  std::string reason;  // "No such file or directory", "it is a FIFO", ...

  // "cannot open /media/x.fenz: it is a FIFO", the path made printable.
  std::string message() const;
};

// The words for a step ("open", "remove", ...).
const char* fileStepName(FileStep step);

struct Done {};

template <class T>
class [[nodiscard]] FileResult {
 public:
  FileResult(T value) : value_(std::move(value)) {}          // NOLINT: a value converts
  FileResult(FileError error) : error_(std::move(error)) {}  // NOLINT: so does an error

  bool ok() const { return value_.has_value(); }
  explicit operator bool() const { return ok(); }
  const T& value() const { return *value_; }
  T& value() { return *value_; }
  const T& operator*() const { return *value_; }
  const T* operator->() const { return &*value_; }
  // Meaningful only when not ok().
  const FileError& error() const { return error_; }

 private:
  std::optional<T> value_;
  FileError error_;
};

using FileStatus = FileResult<Done>;

}  // namespace fenz
