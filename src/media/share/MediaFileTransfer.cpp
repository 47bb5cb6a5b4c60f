/*
 * Answers the web server's requests from the media folder, turning folder errors into transfer
 * faults. Listing takes two steps that share a snapshot: numberOfFiles fills it and fileNameAt
 * reads it. Downloads and uploads go straight to the folder by name and do not consult the
 * snapshot.
 */
#include "media/share/MediaFileTransfer.h"

#include <cerrno>

#include "common/FenzPath.h"
#include "common/FenzLog.h"
#include "common/FenzText.h"

namespace fenz::media {

namespace {

TransferResult failed(const FileError& e) {
  TransferResult r;
  r.error = e.message();
  switch (e.fault) {
    case FileFault::kBadName:
      r.fault = TransferFault::kBadName;
      break;
    case FileFault::kNotRegular:
      r.fault = TransferFault::kNotFound;
      break;
    case FileFault::kTooLarge:
      r.fault = TransferFault::kTooLarge;
      break;
    case FileFault::kSystem:
      // A missing file, a path through something that is no folder and a symbolic link that cannot
      // be followed all read as not found; other system errors are plain failures.
      r.fault =
          e.code == ENOENT || e.code == ENOTDIR || e.code == ELOOP ? TransferFault::kNotFound : TransferFault::kFailed;
      break;
    default:
      r.fault = TransferFault::kFailed;
  }
  return r;
}

}  // namespace

MediaFileTransfer::MediaFileTransfer(MediaFolder folder, Rows rows, Stored stored)
    : folder_(std::move(folder)), rows_(std::move(rows)), stored_(std::move(stored)) {}

// Call this before fileNameAt. Taking the rows once keeps indexes steady if the list changes while
// a listing is being built.
int MediaFileTransfer::numberOfFiles() const {
  snapshot_ = rows_ ? rows_() : std::vector<std::string>{};
  return static_cast<int>(snapshot_.size());
}

// An index outside the last snapshot gives an empty name.
std::string MediaFileTransfer::fileNameAt(int index) const {
  return index >= 0 && static_cast<size_t>(index) < snapshot_.size() ? snapshot_[static_cast<size_t>(index)] : "";
}

TransferResult MediaFileTransfer::readFile(const std::string& name) {
  FileResult<std::string> bytes = folder_.read(name, kMaxDownloadBytes);
  if (!bytes) return failed(bytes.error());
  TransferResult r;
  r.bytes = std::move(bytes.value());
  return r;
}

TransferResult MediaFileTransfer::storeUpload(const std::string& name, std::string_view bytes) {
  FenzLog("File %s did upload", FenzPrintable(name).c_str());
  const FileResult<std::string> placed = folder_.writeUnique(name, bytes);
  if (!placed) {
    FenzLog("Copy uploaded file failes with error %s", placed.error().message().c_str());
    return failed(placed.error());
  }
  const std::string& path = *placed;
  TransferResult r;
  r.storedName = FenzLastPathComponent(path);
  // Called only once the file is in place, and with the name it really got, which may differ from
  // the uploaded one.
  if (stored_) stored_(r.storedName);
  return r;
}

}  // namespace fenz::media
