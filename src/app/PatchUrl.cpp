/*
 * Splits a patch URL at its two markers, undoes the percent escapes of the patch part and decodes
 * it, giving up with no result at the first step that fails.
 */
#include "app/PatchUrl.h"

#include <QByteArray>

#include "common/PatchCodec.h"

namespace fenz {

std::optional<PatchUrl> parsePatchUrl(std::string_view url) {
  static constexpr std::string_view kPatch = "___patch=";
  static constexpr std::string_view kName = "name=";
  const size_t patchAt = url.find(kPatch);
  const size_t nameAt = url.find(kName);
  if (url.empty() || patchAt == std::string_view::npos || nameAt == std::string_view::npos) return std::nullopt;

  const std::string_view escaped = url.substr(patchAt + kPatch.size());
  // The escapes must go before decoding; a literal plus sign survives this call, as base64 text
  // needs.
  const QByteArray coded =
      QByteArray::fromPercentEncoding(QByteArray(escaped.data(), static_cast<qsizetype>(escaped.size())));
  std::optional<std::string> text = uncompressBytesFromBase64(std::string_view(coded.constData(), coded.size()));
  if (!text) return std::nullopt;

  PatchUrl out;
  out.programText = std::move(*text);
  // "name=" after "___patch=" (or overlapping it) names nothing.
  const size_t nameBegin = nameAt + kName.size();
  // The test also keeps the unsigned subtraction from wrapping. In
  // "fenzmidi:name=Bass___patch=..." nameBegin is 14 and patchAt 18, giving the four characters
  // "Bass".
  if (nameBegin <= patchAt) out.name = std::string(url.substr(nameBegin, patchAt - nameBegin));
  return out;
}

}  // namespace fenz
