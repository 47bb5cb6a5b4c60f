#pragma once
// A take saved into the media folder: a copy of its file under a name no file has there (the name
// given, or the next numbered one), written beside its place and moved in without replacing
// anything, so a file of the user's is never overwritten and a failed copy leaves nothing behind.
// Safe on any thread.

#include <atomic>
#include <string>
#include <string_view>

namespace fenz::media {

struct TakeCopyResult {
  bool ok = false;
  std::string path;   // where the copy stands
  std::string error;  // the system's words when not ok
};

// Copies the file at source into mediaDir (made when missing) as name; stop set meanwhile ends
// the copy early.
TakeCopyResult copyTakeIntoFolder(const std::string& source, const std::string& mediaDir, std::string_view name,
                                  const std::atomic<bool>* stop = nullptr);

}  // namespace fenz::media
