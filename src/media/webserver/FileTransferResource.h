#pragma once
// What the web server asks of whoever keeps the files it lists, hands out and takes in (the media
// screen): the file-transfer resource behind "/files".

#include <string>
#include <string_view>

namespace fenz {

enum class TransferFault {
  kNone,
  kBadName,   // a name that cannot name a file of the folder ("", ".", "..", hidden)
  kNotFound,  // no regular file of that name directly in the folder
  kTooLarge,  // past what the server hands out or takes in
  kFailed,    // the folder refused (error says why)
};

struct TransferResult {
  TransferFault fault = TransferFault::kNone;
  std::string bytes;       // a download's file
  std::string storedName;  // the name an upload was stored under
  std::string error;
  bool ok() const { return fault == TransferFault::kNone; }
};

class FileTransferResource {
 public:
  virtual ~FileTransferResource() = default;
  // The files listed at "/files", by index (the ids the list gives them).
  virtual int numberOfFiles() const = 0;
  virtual std::string fileNameAt(int index) const = 0;
  // The bytes of the file name, a single name already reduced to its last path component.
  virtual TransferResult readFile(const std::string& name) = 0;
  // An uploaded file, stored under name or the next free numbered name.
  virtual TransferResult storeUpload(const std::string& name, std::string_view bytes) = 0;
};

}  // namespace fenz
