#pragma once
// Files and fakes for the tests of export and import: audio files of any format, channel count and
// rate, a WAVE file of an exact length, an in-memory general pasteboard, and a mail composer that
// keeps what it is given.

#include <sndfile.h>

#include <QByteArray>
#include <QMimeData>
#include <cmath>
#include <fstream>
#include <string>
#include <vector>

#include "media/support/MediaTestKit.h"
#include "platform/mail/MailComposer.h"
#include "platform/pasteboard/GeneralPasteboard.h"

namespace fenz::test {

// A sine of frames frames in libsndfile's format at rate, channels wide.
inline bool writeAudio(const std::string& path, int format, int rate, int channels, int frames) {
  SF_INFO info{};
  info.samplerate = rate;
  info.channels = channels;
  info.format = format;
  SNDFILE* f = sf_open(path.c_str(), SFM_WRITE, &info);
  if (!f) return false;
  std::vector<float> samples(static_cast<size_t>(frames) * static_cast<size_t>(channels));
  for (int i = 0; i < frames; ++i)
    for (int c = 0; c < channels; ++c)
      samples[static_cast<size_t>(i * channels + c)] = 0.5f * std::sin(2.0f * 3.14159265f * 440.0f * i / rate);
  const bool ok = sf_writef_float(f, samples.data(), frames) == frames;
  return sf_close(f) == 0 && ok;
}

inline void le32(std::string& s, uint32_t v) {
  for (int i = 0; i < 4; ++i) s.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}
inline void le16(std::string& s, uint16_t v) {
  s.push_back(static_cast<char>(v & 0xFF));
  s.push_back(static_cast<char>(v >> 8));
}

// A 44,100 Hz 16-bit stereo WAVE file of exactly `bytes` bytes (at least 52): the samples, and a
// chunk of ours at the end that takes up what whole frames leave.
inline std::string waveOfSize(size_t bytes) {
  const size_t room = bytes - 44 - 8;
  const size_t data = room / 4 * 4;
  const size_t pad = room - data;
  std::string w = "RIFF";
  le32(w, static_cast<uint32_t>(bytes - 8));
  w += "WAVEfmt ";
  le32(w, 16);
  le16(w, 1);
  le16(w, 2);
  le32(w, 44100);
  le32(w, 44100 * 4);
  le16(w, 4);
  le16(w, 16);
  w += "data";
  le32(w, static_cast<uint32_t>(data));
  for (size_t i = 0; i < data; ++i) w.push_back(static_cast<char>((i * 7 + i / 4096) & 0xFF));
  w += "fenz";
  le32(w, static_cast<uint32_t>(pad));
  w.append(pad, 'p');
  return w;
}

// The general pasteboard in memory, as another program would leave it.
class MemoryPasteboard : public GeneralPasteboard {
 public:
  std::vector<PasteboardItem> items;
  void setItems(const std::vector<PasteboardItem>& i) override { items = i; }
  std::vector<int> itemsWithType(std::string_view type) const override {
    return fenz::itemsWithType(*mimeDataForItems(items), type);
  }
  std::vector<QByteArray> dataForType(std::string_view type, const std::vector<int>& indexes) const override {
    return fenz::dataForType(*mimeDataForItems(items), type, indexes);
  }
  // The pieces of the audio type, joined.
  std::string audio() const {
    std::string out;
    for (const PasteboardItem& i : items)
      for (const auto& [type, data] : i.representations)
        if (type == "public.audio") out.append(data.constData(), static_cast<size_t>(data.size()));
    return out;
  }
};

class KeepingMailComposer : public MailComposer {
 public:
  bool canSend = true;
  std::vector<MailMessage> sent;
  bool canSendMail() const override { return canSend; }
  MailResult send(const MailMessage& message) override {
    sent.push_back(message);
    return {MailOutcome::kHandedToMailClient, {}, {}};
  }
};

}  // namespace fenz::test
