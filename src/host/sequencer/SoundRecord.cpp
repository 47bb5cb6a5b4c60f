#include "host/sequencer/SoundRecord.h"

#include "common/PatchCodec.h"

namespace {

// A program text opens with the bank header's first line, "FenzSynth" TAB version; a tab is never
// part of the codec's alphabet, so no encoded record can be taken for one.
bool isProgramText(std::string_view text) {
  constexpr std::string_view kHeader = "FenzSynth\t";
  return text.substr(0, kHeader.size()) == kHeader;
}

}  // namespace

std::optional<std::string> programTextFromSoundRecord(std::string_view record) {
  if (isProgramText(record)) return std::string(record);
  if (record.empty()) return std::nullopt;
  std::optional<std::string> text = uncompressBytesFromBase64(record);
  if (!text || !isProgramText(*text)) return std::nullopt;
  return text;
}

std::optional<std::string> soundRecordFromProgramText(std::string_view programText) {
  return compressBytesToBase64(programText.data(), programText.size());
}
