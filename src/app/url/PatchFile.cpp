/*
 * Reads a patch file into its coding text and puts each way this can fail into words for the user.
 * readPatchFile reads the bytes and hands them to decodePatchFile, which can also be called
 * directly with bytes from elsewhere. Whether the text is a program shows only when it is loaded;
 * failureOf then maps that status to the same failure type, which patchFailureMessage words.
 */
#include "app/url/PatchFile.h"

#include "app/url/LocalPath.h"
#include "common/PatchCodec.h"
#include "platform/folders/MediaFolder.h"

namespace fenz {

PatchText readPatchFile(const QString& path) {
  // The name goes through localPathBytes so that a file whose name is not UTF-8 is still found.
  // The size limit is passed to the read itself.
  const FileResult<std::string> bytes = readRegularFile(localPathBytes(path).toStdString(), kMaxPatchFileBytes);
  if (bytes) return decodePatchFile(*bytes);
  PatchText out;
  switch (bytes.error().fault) {
    case FileFault::kNotRegular:
      out.failure = PatchFailure::kNotAFile;
      break;
    case FileFault::kTooLarge:
      out.failure = PatchFailure::kTooLarge;
      break;
    default:
      out.failure = PatchFailure::kUnreadable;
      break;
  }
  out.detail = QString::fromStdString(bytes.error().reason);
  return out;
}

PatchText decodePatchFile(std::string_view bytes) {
  PatchText out;
  // Checked again for callers that bring their own bytes; exactly the limit is still accepted.
  if (bytes.size() > static_cast<size_t>(kMaxPatchFileBytes)) {
    out.failure = PatchFailure::kTooLarge;
    return out;
  }
  out.text = uncompressBytesFromBase64(bytes);
  // An empty optional means the decoding failed; an empty text that was decoded is not a failure
  // here.
  if (!out.text) out.failure = PatchFailure::kNotEncoded;
  return out;
}

PatchFailure failureOf(ProgramCodingStatus status) {
  switch (status) {
    case ProgramCodingStatus::kLoaded:
      return PatchFailure::kNone;
    case ProgramCodingStatus::kNoInstrument:
      return PatchFailure::kNoInstrument;
    case ProgramCodingStatus::kUnreadable:
      // Leaves the switch for the return below, which also catches a value outside the listed
      // ones.
      break;
  }
  return PatchFailure::kNotAProgram;
}

QString patchFailureMessage(PatchFailure failure, const QString& what, const QString& detail) {
  // An empty name means the sound came from a link, not a file.
  const QString subject =
      what.isEmpty() ? QStringLiteral("The sound link") : QStringLiteral("\u201C%1\u201D").arg(what);
  QString why;
  switch (failure) {
    case PatchFailure::kNone:
      return {};
    case PatchFailure::kUnreadable:
      why = QStringLiteral("could not be read (%1).").arg(detail);
      break;
    case PatchFailure::kNotAFile:
      why = QStringLiteral("is not a file (%1).").arg(detail);
      break;
    case PatchFailure::kTooLarge:
      why = QStringLiteral("is far too large to be a FenzSynth sound.");
      break;
    case PatchFailure::kNotEncoded:
      why = QStringLiteral("does not hold a FenzSynth sound, or it is damaged.");
      break;
    case PatchFailure::kNotAProgram:
      why = QStringLiteral("holds a sound that FenzSynth cannot read.");
      break;
    case PatchFailure::kNoInstrument:
      why = QStringLiteral("cannot be loaded: there is no synthesizer to load it into.");
      break;
  }
  // Both parts are filled in one pass, so a file name holding "%2" is shown as it is.
  return QStringLiteral("%1 %2 The sound is unchanged.").arg(subject, why);
}

}  // namespace fenz
