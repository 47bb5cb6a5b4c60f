#pragma once
// The web server's answers as pure functions: a request in (method, target, content type, body),
// the answer out (status, headers, body). The server on the main loop only moves bytes between the
// socket and these, so every answer is tested without a socket.
//
//   GET  /             the page of the document root ("index.html")
//   GET  /<name>       another file of the document root
//   GET  /files        the list: "[{'name':'take.wav', 'id':0},{'name':'x.mid', 'id':1}]", "[]" for none
//   GET  /files/<name> the file of that name (percent-encoded; its last path component)
//   POST /files        an upload: a multipart form whose file field is "newfile"; answered with a
//                      redirect to "/"
// Names from the request are decoded once and reduced to their last path component; one that
// cannot name a file of the folder is refused (400), one that names nothing there is not found
// (404). An upload past the size limit is refused (413) and stores nothing.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace fenz {

class FileTransferResource;

inline constexpr char kUploadFieldName[] = "newfile";
// What a form may add around its file (boundaries, part headers, other fields).
inline constexpr uint64_t kUploadFramingBytes = 64 * 1024;

struct WebRequest {
  std::string method;       // "GET", "POST", ...
  std::string target;       // as sent: "/files/take%201.wav"
  std::string contentType;  // the request's Content-Type
  std::string_view body;
};

struct WebAnswer {
  int status = 200;
  std::string contentType;
  std::vector<std::pair<std::string, std::string>> headers;  // besides the type and the length
  std::string body;
};

// The document root's files: the page at "/" and what it uses.
class DocumentRoot {
 public:
  virtual ~DocumentRoot() = default;
  // The bytes of the file name (a single plain name), or none.
  virtual std::optional<std::string> file(const std::string& name) const = 0;
};

// A folder of the resources as a document root.
class FolderDocumentRoot : public DocumentRoot {
 public:
  explicit FolderDocumentRoot(std::string folder);
  std::optional<std::string> file(const std::string& name) const override;

 private:
  std::string folder_;
};

struct WebServerLimits {
  uint64_t maxUploadBytes = 0;  // the largest file an upload may carry
};

WebAnswer answerWebRequest(const WebRequest& request, FileTransferResource& resource, const DocumentRoot& docroot,
                           const WebServerLimits& limits);

// ---- the pieces

// The "/files" list of these names, ids their indexes.
std::string fileListText(const std::vector<std::string>& names);
// A name as it stands between the list's quotes: backslash, both quotes and every control
// character escaped ("\\", "\'", "\"", "\u001b"), so are "<", ">", "&" and the two line
// separators JavaScript ends lines at; a byte that is not UTF-8 becomes U+FFFD.
std::string escapeListName(std::string_view name);

// %XX sequences as the bytes they stand for; none when one is broken or stands for a zero byte.
std::optional<std::string> percentDecode(std::string_view text);
// The Content-Type a document root file goes out with, by its extension.
std::string documentContentType(std::string_view name);
// A Content-Disposition that makes the browser save name: an ASCII fallback and the UTF-8 name.
std::string attachmentDisposition(std::string_view name);

}  // namespace fenz
