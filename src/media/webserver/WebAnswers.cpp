/*
 * Turns one request into one answer, with the files reached only through the resource and the
 * document root passed in. answerWebRequest cuts the query off the target and then tries its cases
 * in order: an upload to "/files", a refusal of other methods, the list, a download, and last a
 * page of the document root. Each name is decoded or reduced first and checked with isSingleName
 * afterwards, and that order matters because decoding can bring in a slash. Errors leave early as
 * short text answers, and the remaining helpers write names into the list or into headers.
 */
#include "media/webserver/WebAnswers.h"

#include <sys/stat.h>

#include <cstdio>
#include <fstream>
#include <iterator>

#include "common/FenzPath.h"
#include "common/FenzText.h"
#include "media/webserver/FileTransferResource.h"
#include "media/webserver/MultipartForm.h"
#include "platform/folders/SafeFileName.h"

namespace fenz {

namespace {

constexpr uint64_t kMaxDocumentBytes = 1 << 20;
constexpr char kTextType[] = "text/plain; charset=utf-8";
// Our page and its script and style come only from the server itself, and nothing runs inline.
constexpr char kPagePolicy[] = "default-src 'self'; img-src 'self' data:; object-src 'none'; base-uri 'none'";

WebAnswer text(int status, std::string body) {
  WebAnswer a;
  a.status = status;
  a.contentType = kTextType;
  a.body = std::move(body);
  // A body that is not empty ends in a line end; the "/files" answer counts on this when it takes
  // the last character off again.
  if (!a.body.empty() && a.body.back() != '\n') a.body.push_back('\n');
  return a;
}

WebAnswer notFound() {
  return text(404, "Not found");
}

WebAnswer refusedName() {
  return text(400, "That name cannot name a file");
}

WebAnswer fault(const TransferResult& r) {
  switch (r.fault) {
    case TransferFault::kBadName:
      return refusedName();
    case TransferFault::kNotFound:
      return notFound();
    case TransferFault::kTooLarge:
      return text(413, "The file is too large");
    case TransferFault::kFailed:
    // kNone stands here so that the switch names every case handled; like kFailed it ends in the
    // 500 below.
    case TransferFault::kNone:
      break;
  }
  return text(500, "The file could not be stored or read");
}

// A plain name of one file in a folder.
bool isSingleName(std::string_view name) {
  // The check on the first character also turns away hidden files such as ".profile", not just "."
  // and "..".
  return !name.empty() && name != "." && name != ".." && name.find('/') == std::string_view::npos &&
         name.find('\0') == std::string_view::npos && name.front() != '.';
}

std::string unicodeEscape(uint32_t cp) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "\\u%04X", static_cast<unsigned>(cp));
  return buf;
}

}  // namespace

FolderDocumentRoot::FolderDocumentRoot(std::string folder) : folder_(std::move(folder)) {}

std::optional<std::string> FolderDocumentRoot::file(const std::string& name) const {
  if (!isSingleName(name)) return std::nullopt;
  const std::string path = folder_ + "/" + name;
  struct stat st {};
  // A folder, a device or a file over 1 MiB (1048576 bytes) counts as absent, so the request for
  // it ends in 404. The size is checked before the file is read into memory whole.
  if (stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || static_cast<uint64_t>(st.st_size) > kMaxDocumentBytes)
    return std::nullopt;
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string escapeListName(std::string_view name) {
  std::string out;
  out.reserve(name.size());
  for (size_t i = 0; i < name.size();) {
    const unsigned char c = static_cast<unsigned char>(name[i]);
    const size_t n = FenzUtf8CharLength(name, i);
    // One bad byte is replaced and skipped alone, so decoding picks up again at the very next
    // byte.
    if (n == 0) {
      out += unicodeEscape(0xFFFD);
      ++i;
      continue;
    }
    if (n == 1) {
      switch (c) {
        case '\\':
          out += "\\\\";
          break;
        case '\'':
          out += "\\'";
          break;
        case '"':
          out += "\\\"";
          break;
        case '<':
        case '>':
        case '&':
          out += unicodeEscape(c);
          break;
        default:
          if (c < 0x20 || c == 0x7F)
            out += unicodeEscape(c);
          else
            out.push_back(static_cast<char>(c));
      }
    } else {
      const std::string_view seq = name.substr(i, n);
      if (seq == "\xE2\x80\xA8" || seq == "\xE2\x80\xA9")  // U+2028, U+2029
        out += unicodeEscape(seq == "\xE2\x80\xA8" ? 0x2028 : 0x2029);
      else if (n == 2 && c == 0xC2 && static_cast<unsigned char>(name[i + 1]) < 0xA0)  // C1 controls
        out += unicodeEscape(static_cast<unsigned char>(name[i + 1]));
      else
        out.append(seq);
    }
    i += n;
  }
  return out;
}

std::string fileListText(const std::vector<std::string>& names) {
  std::string out = "[";
  for (size_t i = 0; i < names.size(); ++i)
    out += "{'name':'" + escapeListName(names[i]) + "', 'id':" + std::to_string(i) + "},";
  // Each entry leaves a comma behind, and the last one becomes the bracket: "[{'name':'a',
  // 'id':0}," ends as "[{'name':'a', 'id':0}]". With no names the last character is still "[", so
  // the bracket is added. The single quotes make this a JavaScript literal, not strict JSON.
  if (out.back() == ',')
    out.back() = ']';
  else
    out += "]";
  return out;
}

std::optional<std::string> percentDecode(std::string_view text) {
  const auto hex = [](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  };
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '%') {
      out.push_back(text[i]);
      continue;
    }
    // Two more characters must follow the percent sign: "%41" passes with i 0 and size 3, "%4"
    // gives none.
    if (i + 2 >= text.size()) return std::nullopt;
    const int hi = hex(text[i + 1]), lo = hex(text[i + 2]);
    if (hi < 0 || lo < 0) return std::nullopt;
    // "%2e" gives 2 * 16 + 14 = 46, a dot. A plus sign stays a plus sign, since only percent
    // sequences are decoded.
    const char c = static_cast<char>(hi * 16 + lo);
    if (c == '\0') return std::nullopt;
    out.push_back(c);
    i += 2;
  }
  return out;
}

std::string documentContentType(std::string_view name) {
  const size_t dot = name.rfind('.');
  // The comparison is exact, so "logo.PNG" goes out as application/octet-stream, as does a name
  // without a dot.
  const std::string_view ext = dot == std::string_view::npos ? std::string_view() : name.substr(dot + 1);
  if (ext == "html" || ext == "htm") return "text/html; charset=utf-8";
  if (ext == "css") return "text/css; charset=utf-8";
  if (ext == "js") return "text/javascript; charset=utf-8";
  if (ext == "png") return "image/png";
  if (ext == "svg") return "image/svg+xml";
  if (ext == "ico") return "image/x-icon";
  return "application/octet-stream";
}

std::string attachmentDisposition(std::string_view name) {
  std::string ascii, encoded;
  for (unsigned char c : name) {
    const bool plain = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                       std::string_view("!#$&+-.^_`|~").find(static_cast<char>(c)) != std::string_view::npos;
    // Works byte by byte: "é.wav" starts with C3 A9 and becomes "__.wav" here and "%C3%A9.wav" in
    // the encoded form. Quotes, backslashes and control characters are replaced, so a name cannot
    // end the quoted string or start a new header line.
    ascii.push_back(c >= 0x20 && c < 0x7F && c != '"' && c != '\\' ? static_cast<char>(c) : '_');
    if (plain) {
      encoded.push_back(static_cast<char>(c));
    } else {
      char buf[4];
      std::snprintf(buf, sizeof buf, "%%%02X", c);
      encoded += buf;
    }
  }
  return "attachment; filename=\"" + ascii + "\"; filename*=UTF-8''" + encoded;
}

WebAnswer answerWebRequest(const WebRequest& request, FileTransferResource& resource, const DocumentRoot& docroot,
                           const WebServerLimits& limits) {
  std::string_view path = request.target;
  const size_t query = path.find_first_of("?#");
  if (query != std::string_view::npos) path = path.substr(0, query);
  if (path.empty() || path.front() != '/') return text(400, "Bad request");

  const bool get = request.method == "GET";
  const bool post = request.method == "POST";
  constexpr std::string_view kFiles = "/files";

  if (path == kFiles && post) {
    // A first, coarse limit that spares the parser an oversized body; it allows for the form
    // around the file. The file itself is held against the exact limit further down, once its part
    // is known.
    if (request.body.size() > limits.maxUploadBytes + kUploadFramingBytes) return text(413, "The file is too large");
    const MultipartForm form = parseMultipartForm(request.contentType, request.body);
    if (!form.ok()) return text(400, "The upload is not a whole form: " + form.error);
    const MultipartPart* part = findFilePart(form, kUploadFieldName);
    if (!part) return text(400, "The form holds no file");
    if (part->fileName->empty()) return text(400, "No file was chosen");
    const std::string last(FenzLastPathComponent(*part->fileName));
    if (!isSingleName(last)) return refusedName();
    // A browser's name as every other name from outside becomes one: no control character that
    // would act on a terminal, and room left for the number a taken name gets.
    const std::string name = safeFileName(last, "");
    if (name.empty()) return refusedName();
    if (part->content.size() > limits.maxUploadBytes) return text(413, "The file is too large");
    const TransferResult stored = resource.storeUpload(name, part->content);
    if (!stored.ok()) return fault(stored);
    // A 303 makes the browser fetch "/" with GET, so reloading that page does not send the upload
    // again. The text gives the name the resource reports, which may differ from the one sent.
    WebAnswer a = text(303, "Stored as " + stored.storedName);
    a.headers.emplace_back("Location", "/");
    return a;
  }

  // Every method but GET ends here, HEAD included, as does a POST to a path other than "/files".
  // The code below can therefore count on GET.
  if (!get) {
    WebAnswer a = text(405, "Method not allowed");
    a.headers.emplace_back("Allow", path == kFiles ? "GET, POST" : "GET");
    return a;
  }

  if (path == kFiles) {
    std::vector<std::string> names;
    const int n = resource.numberOfFiles();
    for (int i = 0; i < n; ++i) names.push_back(resource.fileNameAt(i));
    WebAnswer a = text(200, fileListText(names));
    a.body.pop_back();  // the list exactly, without the line end text() adds
    a.headers.emplace_back("Cache-Control", "no-store");
    return a;
  }

  if (path.substr(0, kFiles.size() + 1) == "/files/") {
    const std::optional<std::string> decoded = percentDecode(path.substr(kFiles.size() + 1));
    if (!decoded) return text(400, "Bad request");
    const std::string name(FenzLastPathComponent(*decoded));
    // "/files/" alone decodes to an empty name and is refused here with 400, whereas a well-formed
    // name that is not there gets 404 through fault().
    if (!isSingleName(name)) return refusedName();
    TransferResult file = resource.readFile(name);
    if (!file.ok()) return fault(file);
    WebAnswer a;
    a.contentType = "application/octet-stream";
    a.headers.emplace_back("Content-Disposition", attachmentDisposition(name));
    a.body = std::move(file.bytes);
    return a;
  }

  // The document root: its page at "/", its other files by their plain names.
  const std::optional<std::string> decoded = percentDecode(path.substr(1));
  if (!decoded) return text(400, "Bad request");
  // The default applies after decoding, so only "/" itself gets the page. "/a%2Fb" decodes to a
  // name with a slash and is answered with 404.
  const std::string name = decoded->empty() ? "index.html" : *decoded;
  if (!isSingleName(name)) return notFound();
  std::optional<std::string> page = docroot.file(name);
  if (!page) return notFound();
  WebAnswer a;
  a.contentType = documentContentType(name);
  a.headers.emplace_back("Content-Security-Policy", kPagePolicy);
  a.body = std::move(*page);
  return a;
}

}  // namespace fenz
