// Fuzzes what a command-line argument or a handed-over line becomes: urlFromArgument and
// urlFromHandOff, the dispatch of routeUrl, and parsePatchUrl behind a patch link. Nothing may
// crash, and the copy already running must route what a second start hands it exactly as the
// first start routes the same argument: same action, same file bytes, same refusal. A refusal is
// short, a file path keeps the argument's bytes, and a patch link's name lies within the link.
//
// The input is the argument's bytes, as the file system would give them (any bytes at all).

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "app/url/LocalPath.h"
#include "app/url/PatchUrl.h"
#include "app/url/UrlRoute.h"
#include "common/PatchCodec.h"

namespace {

void check(bool ok, const char* what) {
  if (!ok) {
    std::fprintf(stderr, "url_route_fuzz: %s\n", what);
    __builtin_trap();
  }
}

// A working folder that is not there: relative arguments name missing files.
const QString kWorkingDir = QStringLiteral("/nonexistent/fenz-fuzz");

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  const QString argument = fenz::localPathFromBytes(bytes);
  check(fenz::localPathBytes(argument) == bytes, "the argument's bytes do not come back");

  const QUrl atStart = fenz::urlFromArgument(argument, kWorkingDir);
  const fenz::UrlRoute route = fenz::routeUrl(atStart);
  const QUrl handedOver = fenz::urlFromHandOff(atStart.toString(QUrl::FullyEncoded));
  const fenz::UrlRoute there = fenz::routeUrl(handedOver);
  check(there.action == route.action, "the running copy routes the hand-off otherwise");
  check(fenz::localPathBytes(there.path) == fenz::localPathBytes(route.path), "the hand-off changes the file");
  check(there.reason == route.reason, "the hand-off changes the refusal");
  if (route.action == fenz::UrlAction::kBadLink) check(!route.reason.isEmpty() && route.reason.size() < 400, "refusal");
  if (route.action == fenz::UrlAction::kLoadPatchFile || route.action == fenz::UrlAction::kImportMedia)
    check(!route.path.isEmpty(), "a file action without its file");

  // A line from any peer, as it arrives.
  const fenz::UrlRoute raw = fenz::routeUrl(fenz::urlFromHandOff(QString::fromUtf8(bytes)));
  if (raw.action == fenz::UrlAction::kBadLink) check(!raw.reason.isEmpty(), "a refusal without words");

  if (route.action == fenz::UrlAction::kPatchUrl) {
    const std::string text = atStart.toString(QUrl::FullyEncoded).toStdString();
    if (const auto patch = fenz::parsePatchUrl(text)) {
      check(text.find(patch->name) != std::string::npos, "a name from outside the link");
      check(patch->programText.size() <= kMaxUncompressedBytes, "a patch past the inflate cap");
    }
  }
  if (const auto patch = fenz::parsePatchUrl(std::string_view(bytes.constData(), size)))
    check(patch->programText.size() <= kMaxUncompressedBytes, "a patch past the inflate cap");
  return 0;
}
