#pragma once
// Files placed into a folder the user keeps (the media folder) without ever replacing one. The
// bytes go to a temporary file in that folder, which is flushed to the disk and then moved in
// under a name no file has (FenzUniquePath) by a rename that refuses to replace: renameat2 with
// RENAME_NOREPLACE, or link and unlink on a file system without that flag. Another program may
// take the free name first; the next free one is tried then. A file that is never placed leaves
// nothing behind. MediaFolder (MediaFolder.h) writes and imports into the media folder through it.

#include <sys/types.h>

#include <optional>
#include <string>
#include <string_view>

#include "platform/folders/FileResult.h"

namespace fenz {

// Moves the file at from to to unless a file stands there: 0, or the errno (EEXIST when taken).
int moveWithoutReplacing(const std::string& from, const std::string& to);

class NoReplaceFile {
 public:
  // A temporary file in folder, named prefix and six random characters (".import-a1B2c3").
  NoReplaceFile(std::string folder, std::string_view prefix);
  ~NoReplaceFile();  // removes the temporary file unless it was placed
  NoReplaceFile(const NoReplaceFile&) = delete;
  NoReplaceFile& operator=(const NoReplaceFile&) = delete;

  // False once anything failed; error() says what, in the system's words, and fileError() also
  // names the step and the path.
  bool ok() const { return !failed_; }
  const std::string& error() const { return error_.reason; }
  const FileError& fileError() const { return error_; }

  // Appends all of bytes.
  bool write(std::string_view bytes);
  // Gives the file mode, flushes it to the disk and moves it into the folder as name (or name1,
  // name2, ... when taken). The placed path, or std::nullopt with error().
  std::optional<std::string> place(std::string_view name, mode_t mode);
  // The same under exactly name: fails (EEXIST) when a file has it.
  std::optional<std::string> placeAs(std::string_view name, mode_t mode);

 private:
  // Keeps the first failure: code is an errno (0: a name refused), reason replaces its words.
  bool failed(FileStep step, const std::string& path, int code, std::string reason = {});
  bool finish(mode_t mode);
  void discard();

  std::string folder_;
  std::string tempPath_;
  int fd_ = -1;
  bool failed_ = false;
  FileError error_;
};

}  // namespace fenz
