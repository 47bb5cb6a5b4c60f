/*
 * Checks the rules for sharing a media file: which buttons a menu offers, which kind a file's
 * format and rate give it, how the mail is built, and what name a pasted copy gets. The tests call
 * plain functions and compare returned values, so they need no device, network or file on disk.
 * They share no state and can run in any order. The libsndfile constants serve only to compose
 * format values.
 */
#include <gtest/gtest.h>
#include <sndfile.h>

#include <string>
#include <vector>

#include "media/share/ShareRules.h"
#include "platform/audio_file/AudioFileResult.h"

namespace {

using namespace fenz::media;

TEST(ShareRules, TheExportMenuOffersWhatTheFileCanTake) {
  // Vector equality covers order as well as content, so reordering the buttons fails here too.
  EXPECT_EQ(exportButtons(ExportKind::kMidi), (std::vector<std::string>{"Email", "WiFi"}));
  EXPECT_EQ(exportButtons(ExportKind::kPasteboardAudio),
            (std::vector<std::string>{"Email", "SoundCloud", "Sonoma Pasteboard", "BeatMaker Pasteboard", "WiFi"}));
  EXPECT_EQ(exportButtons(ExportKind::kOtherAudio), (std::vector<std::string>{"Email", "SoundCloud", "WiFi"}));
  EXPECT_EQ(importButtons(),
            (std::vector<std::string>{"SoundCloud", "Sonoma Pasteboard", "BeatMaker Pasteboard", "WiFi"}));
  EXPECT_EQ(exportMenuTitle("Night Drive.wav"), "Select export target for Night Drive.wav");

  // The pasteboard kind needs 16-bit linear PCM at exactly 44100 Hz. Changing one property at a
  // time, such as WAV at 48000 or with 24 bits, drops the file to the other audio kind.
  struct Case {
    int format, rate;
    ExportKind kind;
  } cases[] = {
      {SF_FORMAT_WAV | SF_FORMAT_PCM_16, 44100, ExportKind::kPasteboardAudio},
      {SF_FORMAT_AIFF | SF_FORMAT_PCM_16, 44100, ExportKind::kPasteboardAudio},
      {SF_FORMAT_CAF | SF_FORMAT_PCM_16, 44100, ExportKind::kPasteboardAudio},
      {SF_FORMAT_WAV | SF_FORMAT_PCM_16, 22050, ExportKind::kOtherAudio},
      {SF_FORMAT_WAV | SF_FORMAT_PCM_16, 48000, ExportKind::kOtherAudio},
      {SF_FORMAT_WAV | SF_FORMAT_PCM_24, 44100, ExportKind::kOtherAudio},
      {SF_FORMAT_WAV | SF_FORMAT_FLOAT, 44100, ExportKind::kOtherAudio},
      {SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 44100, ExportKind::kOtherAudio},  // 16 bits, but not linear PCM
  };
  for (const Case& c : cases) {
    fenz::AudioFileInfo info;
    info.format = c.format;
    info.sampleRate = c.rate;
    info.channels = 2;
    // Hex keeps container and encoding apart in the failure text: 16-bit WAV prints as 10002. The
    // stream stays in hex until std::dec, which the rate needs.
    EXPECT_EQ(audioExportKind(info), c.kind) << std::hex << c.format << " at " << std::dec << c.rate;
  }
  // Linear PCM is the wider test: 24-bit and float samples pass it, yet the table above keeps them
  // off the pasteboards.
  EXPECT_TRUE(isLinearPcm(SF_FORMAT_WAV | SF_FORMAT_PCM_24));
  EXPECT_TRUE(isLinearPcm(SF_FORMAT_AIFF | SF_FORMAT_FLOAT));
  EXPECT_FALSE(isLinearPcm(SF_FORMAT_FLAC | SF_FORMAT_PCM_16));
  EXPECT_FALSE(isLinearPcm(SF_FORMAT_OGG | SF_FORMAT_VORBIS));
  EXPECT_FALSE(isLinearPcm(SF_FORMAT_WAV | SF_FORMAT_ULAW));
}

TEST(ShareRules, ARecordingsMailCarriesItAsItsOneAttachment) {
  const fenz::MailMessage wav = recordingMail("Night Drive.wav", "RIFF....", false, "audio/x-wav");
  EXPECT_EQ(wav.subject, "Zive Rozor OREV Recording");
  // ASSERT ends the test here, because indexing an empty attachment list below would be undefined.
  ASSERT_EQ(wav.attachments.size(), 1u);
  EXPECT_EQ(wav.attachments[0].fileName, "Night Drive.wav");
  EXPECT_EQ(wav.attachments[0].mimeType, "audio/x-wav");
  EXPECT_EQ(std::string(wav.attachments[0].data.begin(), wav.attachments[0].data.end()), "RIFF....");
  // With an empty type the flag decides: true gives audio/midi, false audio/wav. A type that is
  // given, as above, is kept.
  EXPECT_EQ(recordingMail("x.mid", "MThd", true, "").attachments[0].mimeType, "audio/midi");
  EXPECT_EQ(recordingMail("x.wav", "", false, "").attachments[0].mimeType, "audio/wav");
}

TEST(ShareRules, TheWebServersAlertNamesTheAddressAndPort) {
  EXPECT_EQ(webServerMessage("192.168.1.20", 8080),
            "Connect via Wi-Fi and open http://192.168.1.20:8080 in your browser!");
}

// The name keeps only its last path component, swaps each control character for an underscore and
// gains .wav unless it already ends so in either case. For ".wav" the leading dot goes first,
// leaving "wav", which then becomes "wav.wav".
TEST(ShareRules, PastedCopiesGetAPlainNameEndingInWavOnce) {
  struct Case {
    std::string copyName, fileName;
  } cases[] = {
      {"Night Drive.wav", "Night Drive.wav"},  // never "Night Drive.wav.wav"
      {"Night Drive.WAV", "Night Drive.WAV"},
      {"Night Drive", "Night Drive.wav"},
      {"take.aiff", "take.aiff.wav"},
      {"", "Sonoma_Paste.wav"},  // an empty copy name still lands
      {"..", "Sonoma_Paste.wav"},
      {".wav", "wav.wav"},  // never hidden
      {"/abs/path/to/loop.wav", "loop.wav"},
      {"../../outside/evil", "evil.wav"},
      {"folder/", "folder.wav"},
      {"line\nbreak", "line_break.wav"},
      {"\x1b[31mred", "_[31mred.wav"},
  };
  for (const Case& c : cases) EXPECT_EQ(sonomaPasteFileName(c.copyName), c.fileName) << c.copyName;
  // Here the argument is the extension without its dot, and an empty one falls back to wav.
  EXPECT_EQ(beatMakerPasteFileName("aiff"), "BM_Paste.aiff");
  EXPECT_EQ(beatMakerPasteFileName(""), "BM_Paste.wav");
}

}  // namespace
