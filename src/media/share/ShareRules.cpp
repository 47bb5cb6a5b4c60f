/*
 * Pure helpers behind the sharing menus, with no state kept between calls. audioExportKind turns a
 * probed format into a kind, and exportButtons turns that kind into the titles the menu shows. The
 * paste functions only choose a name; finding a free one in the media folder is left to the
 * caller.
 */
#include "media/share/ShareRules.h"

#include <sndfile.h>

#include <algorithm>
#include <cctype>

#include "app/device/Preparation.h"
#include "common/FenzPath.h"
#include "platform/audio_file/AudioFileResult.h"
#include "platform/folders/SafeFileName.h"

namespace fenz::media {

std::string exportMenuTitle(std::string_view name) {
  return "Select export target for " + std::string(name);
}

std::vector<std::string> exportButtons(ExportKind kind) {
  switch (kind) {
    case ExportKind::kMidi:
      return {kEmailButton, kWiFiButton};
    case ExportKind::kPasteboardAudio:
      return {kEmailButton, kSoundCloudButton, kSonomaButton, kBeatMakerButton, kWiFiButton};
    case ExportKind::kOtherAudio:
      // Leaves the switch for the shared return below, which omits both pasteboards.
      break;
  }
  return {kEmailButton, kSoundCloudButton, kWiFiButton};
}

std::vector<std::string> importButtons() {
  return {kSoundCloudButton, kSonomaButton, kBeatMakerButton, kWiFiButton};
}

bool isLinearPcm(int format) {
  // FLAC names its sample width with the same subtypes, but its samples are compressed.
  if ((format & SF_FORMAT_TYPEMASK) == SF_FORMAT_FLAC) return false;
  // The mask drops the container and byte-order bits: a 16-bit WAV is 0x010002, which leaves
  // 0x0002, SF_FORMAT_PCM_16.
  switch (format & SF_FORMAT_SUBMASK) {
    case SF_FORMAT_PCM_S8:
    case SF_FORMAT_PCM_U8:
    case SF_FORMAT_PCM_16:
    case SF_FORMAT_PCM_24:
    case SF_FORMAT_PCM_32:
    case SF_FORMAT_FLOAT:
    case SF_FORMAT_DOUBLE:
      return true;
    default:
      return false;
  }
}

ExportKind audioExportKind(const AudioFileInfo& info) {
  // The subtype test alone would also accept a 16-bit FLAC, so isLinearPcm has to agree.
  const bool pcm16 = isLinearPcm(info.format) && (info.format & SF_FORMAT_SUBMASK) == SF_FORMAT_PCM_16;
  return pcm16 && info.sampleRate == 44100 ? ExportKind::kPasteboardAudio : ExportKind::kOtherAudio;
}

std::string recordingMailSubject() {
  return std::string(fenz::kProgramName) + " Recording";
}

MailMessage recordingMail(std::string_view name, std::string bytes, bool midi, std::string_view mimeType) {
  MailMessage m;
  m.subject = recordingMailSubject();
  MailAttachment a;
  a.fileName = std::string(name);
  a.mimeType = midi ? "audio/midi" : (mimeType.empty() ? "audio/wav" : std::string(mimeType));
  a.data.assign(bytes.begin(), bytes.end());
  m.attachments.push_back(std::move(a));
  return m;
}

std::string webServerMessage(std::string_view address, int port) {
  return "Connect via Wi-Fi and open http://" + std::string(address) + ":" + std::to_string(port) + " in your browser!";
}

std::string sonomaPasteFileName(std::string_view copyName) {
  std::string name = fenz::safeFileName(FenzLastPathComponent(copyName), "");
  if (name.empty()) name = kSonomaPasteName;
  std::string lower = name;
  // The lowered copy serves the comparison only, so "Take.WAV" keeps its capitals. The unsigned
  // char matters because tolower is undefined for negative values.
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
  // More than four characters are required, so a bare ".wav" does not count as a name with an
  // extension.
  if (lower.size() > 4 && lower.compare(lower.size() - 4, 4, ".wav") == 0) return name;
  return fenz::safeFileNameWithExtension(name, "wav", kSonomaPasteName);
}

std::string beatMakerPasteFileName(std::string_view extension) {
  // The extension comes without its dot: "aiff" gives "BM_Paste.aiff".
  return std::string(kBeatMakerPasteName) + "." + std::string(extension.empty() ? "wav" : extension);
}

}  // namespace fenz::media
