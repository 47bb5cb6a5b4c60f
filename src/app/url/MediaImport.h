#pragma once
// An opened file that is not a sound is copied into the media folder under a name no file has
// there yet (the opened file stays where it is), through the media folder's module: the copy is
// written beside its place and moved in without replacing anything, so a file of the user's is
// never overwritten and a failed copy leaves nothing behind. Only a regular file is copied (a FIFO
// is never opened for a blocking read), a source that changes while it is copied gives no torn
// copy, and a name at the file system's limit still gets a numbered copy. The copy keeps the
// file's name, bytes and all, less a leading dot, which would hide it in the media list.

#include <QString>
#include <atomic>
#include <cstdint>
#include <functional>

namespace fenz {

struct MediaImportResult {
  bool ok = false;
  QString copyPath;  // where the copy stands
  QString error;     // the reason, in words for the person who opened the file, when not ok
};

struct MediaImportControl {
  const std::atomic<bool>* stop = nullptr;      // set meanwhile: the copy ends early, leaving nothing
  std::function<void(uint64_t copied)> copied;  // after each block copied
};

// Safe on any thread.
MediaImportResult importIntoMediaFolder(const QString& source, const QString& mediaDir,
                                        const MediaImportControl& control = {});

}  // namespace fenz
