#pragma once
// The sharing side of the media screen as plain functions: its texts, the Export menu's buttons by
// the kind of file, the mail of a recording, and the names pasted files get. MediaShareController
// only applies them.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/mail/MailComposer.h"

namespace fenz {
struct AudioFileInfo;
}

namespace fenz::media {

// ---- the menus
inline constexpr char kImportMenuTitle[] = "Import Media";
inline constexpr char kEmailButton[] = "Email";
inline constexpr char kWiFiButton[] = "WiFi";
inline constexpr char kSoundCloudButton[] = "SoundCloud";
inline constexpr char kSonomaButton[] = "Sonoma Pasteboard";
inline constexpr char kBeatMakerButton[] = "BeatMaker Pasteboard";
inline constexpr char kMenuCancelButton[] = "Cancel";
// "Select export target for Take.wav"
std::string exportMenuTitle(std::string_view name);

enum class ExportKind {
  kMidi,             // a MIDI file
  kPasteboardAudio,  // linear PCM at 44,100 Hz with 16 bits a sample: what the pasteboards carry
  kOtherAudio,       // any other audio
};
// The Export menu's buttons for the kind, in order (the cancel button comes besides).
std::vector<std::string> exportButtons(ExportKind kind);
// The Import menu's buttons, in order.
std::vector<std::string> importButtons();

// What the menu offers for an audio file: linear PCM of any container and channel count, at a rate
// whose whole part is 44,100, with 16 bits a sample, or other audio.
ExportKind audioExportKind(const AudioFileInfo& info);
// Whether libsndfile's format holds linear PCM samples (integers of any width, or floats), not
// compressed ones.
bool isLinearPcm(int format);

// ---- mail
// "Zive Rozor OREV Recording"
std::string recordingMailSubject();
// The recording as the one attachment of a mail: the file's bytes under its name, "audio/midi"
// for a MIDI file, else mimeType ("audio/wav" when it is empty).
MailMessage recordingMail(std::string_view name, std::string bytes, bool midi, std::string_view mimeType);

// ---- Wi-Fi
inline constexpr char kWiFiAlertTitle[] = "Im/Export WiFi";
inline constexpr char kWiFiNotReachable[] = "WiFi not reachable!";
inline constexpr char kWiFiOkButton[] = "Ok";
inline constexpr char kWebServerAlertTitle[] = "Fenz WebServer";
inline constexpr char kWebServerDoneButton[] = "Done";
inline constexpr char kServiceName[] = "FenzSynthWeb";
inline constexpr char kServiceType[] = "_http._tcp.";
inline constexpr int kWebServerPort = 8080;
// "Connect via Wi-Fi and open http://192.168.1.20:8080 in your browser!"
std::string webServerMessage(std::string_view address, int port);
// The largest file the browser may upload, as the setting names it (MB).
inline constexpr char kUploadLimitSetting[] = "WiFi Upload Limit MB";
inline constexpr int kUploadLimitDefaultMB = 256;
inline constexpr int kUploadLimitMaxMB = 2048;

// ---- the pasteboards
inline constexpr char kListAlertTitle[] = "MediaList";
inline constexpr char kListAlertButton[] = "OK";
inline constexpr char kBeatMakerNoItems[] = "BeatMaker Pasteboard: Can't get item set.";
inline constexpr char kBeatMakerNothing[] = "BeatMaker Pasteboard: Nothing to paste.";
inline constexpr char kBeatMakerCantCreate[] = "BeatMaker Pasteboard: Can't create file";
inline constexpr char kBeatMakerCantOpen[] = "BeatMaker Pasteboard: Can't open file for writing";
inline constexpr char kBeatMakerPasteName[] = "BM_Paste";
inline constexpr char kBeatMakerExportName[] = "BM_Export.wav";
inline constexpr char kSonomaPasteName[] = "Sonoma_Paste";
inline constexpr char kSonomaTargetName[] = "Sonoma_Paste.wav";
// The paste target the copy/paste kit's paste tool fills.
inline constexpr char kPasteTargetPath[] = "filepath";
inline constexpr char kPasteTargetName[] = "displayname";
inline constexpr char kPasteTargetHasData[] = "hasdata";
inline constexpr char kPasteTargetDisplayName[] = "Import";

// The name a pasted copy takes in the media folder: the last path component of the copy's name,
// made safe, with ".wav" unless it ends so already (any case); "Sonoma_Paste.wav" when nothing is
// left of it.
std::string sonomaPasteFileName(std::string_view copyName);
// "BM_Paste.wav", "BM_Paste.aiff", ... by the extension the content has.
std::string beatMakerPasteFileName(std::string_view extension);

}  // namespace fenz::media
