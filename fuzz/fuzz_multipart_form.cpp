// The web server's upload parser on any request: the Content-Type is the text before the first
// line feed (when one comes early), the body the rest. It must never crash, every part it finds
// must lie inside the body, in order, and the request-head check must hold its limits. The whole
// upload answer runs too, over a resource that keeps nothing.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "media/webserver/FileTransferResource.h"
#include "media/webserver/MultipartForm.h"
#include "media/webserver/RequestHead.h"
#include "media/webserver/WebAnswers.h"

namespace {

class NoFolder : public fenz::FileTransferResource {
 public:
  int numberOfFiles() const override { return 0; }
  std::string fileNameAt(int) const override { return {}; }
  fenz::TransferResult readFile(const std::string& name) override {
    if (name.empty() || name == "." || name == ".." || name.find('/') != std::string::npos || name[0] == '.')
      __builtin_trap();  // the answers hand the folder a plain name only
    return {fenz::TransferFault::kNotFound, {}, {}, {}};
  }
  fenz::TransferResult storeUpload(const std::string& name, std::string_view bytes) override {
    if (name.empty() || name == "." || name == ".." || name.find('/') != std::string::npos || name[0] == '.')
      __builtin_trap();
    if (bytes.size() > kLimit) __builtin_trap();
    return {fenz::TransferFault::kNone, {}, name, {}};
  }
  static constexpr uint64_t kLimit = 4096;
};

class NoPages : public fenz::DocumentRoot {
 public:
  std::optional<std::string> file(const std::string&) const override { return std::nullopt; }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  std::string_view type = "multipart/form-data; boundary=fuzz";
  std::string_view body = input;
  const size_t nl = input.substr(0, 256).find('\n');
  if (nl != std::string_view::npos) {
    type = input.substr(0, nl);
    body = input.substr(nl + 1);
  }

  const fenz::MultipartForm form = fenz::parseMultipartForm(type, body);
  if (form.parts.size() > fenz::kMultipartMaxParts) __builtin_trap();
  const char* last = body.data();
  for (const fenz::MultipartPart& p : form.parts) {
    if (p.content.data() < last || p.content.data() + p.content.size() > body.data() + body.size()) __builtin_trap();
    last = p.content.data() + p.content.size();
  }

  const fenz::RequestHeadCheck head = fenz::checkRequestHead(input, 1000, 10);
  if (head.decision == fenz::RequestHeadCheck::kAccept && head.bodyBytes > 1000) __builtin_trap();

  NoFolder folder;
  NoPages pages;
  const fenz::WebAnswer answer =
      fenz::answerWebRequest({"POST", "/files", std::string(type), body}, folder, pages, {NoFolder::kLimit});
  if (answer.status != 303 && answer.status != 400 && answer.status != 413) __builtin_trap();
  // A download of any name the input spells.
  fenz::answerWebRequest({"GET", "/files/" + std::string(input.substr(0, 200)), "", {}}, folder, pages, {0});
  return 0;
}
