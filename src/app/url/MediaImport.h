#pragma once
// An opened file that is not a sound is copied into the media folder under a name no file has
// there yet (the opened file stays where it is). The copy is written beside its place and moved
// in without replacing anything, so a file of the user's is never overwritten and a failed copy
// leaves nothing behind.

#include <QString>
#include <atomic>

namespace fenz {

struct MediaImportResult {
  bool ok = false;
  QString copyPath;  // where the copy stands
  QString error;     // the system's words when not ok
};

// Safe on any thread. When stop is set meanwhile the copy ends early, leaving nothing behind.
MediaImportResult importIntoMediaFolder(const QString& source, const QString& mediaDir,
                                        const std::atomic<bool>* stop = nullptr);

}  // namespace fenz
