#pragma once
// The media folder as the web server's file-transfer resource: the list's rows at "/files", a
// file of the folder by its name, and uploads stored under a free name through the media folder's
// module (a temporary file in the folder, moved in without replacing anything).

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "media/webserver/FileTransferResource.h"
#include "platform/folders/MediaFolder.h"

namespace fenz::media {

// The largest file handed to a browser: read whole before it is sent.
inline constexpr uint64_t kMaxDownloadBytes = uint64_t{2} << 30;

class MediaFileTransfer : public FileTransferResource {
 public:
  using Rows = std::function<std::vector<std::string>()>;
  using Stored = std::function<void(const std::string& name)>;

  // rows: the names the media list shows, in its order; stored: told each upload's stored name.
  MediaFileTransfer(MediaFolder folder, Rows rows, Stored stored);

  int numberOfFiles() const override;
  std::string fileNameAt(int index) const override;
  TransferResult readFile(const std::string& name) override;
  TransferResult storeUpload(const std::string& name, std::string_view bytes) override;

 private:
  MediaFolder folder_;
  Rows rows_;
  Stored stored_;
  mutable std::vector<std::string> snapshot_;  // the rows as numberOfFiles saw them
};

}  // namespace fenz::media
