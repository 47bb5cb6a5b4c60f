/*
 * Runs the BeatMaker pasteboard export and import against a pasteboard held in memory and two
 * folders in a temporary directory, new for each test. An export takes a file from the media
 * folder, converts it through the temp folder when its format calls for that, and leaves the bytes
 * on the pasteboard split into items. An import joins such items and stores them in the media
 * folder under a free name. The tests then look where a call can leave traces: the pasteboard,
 * both folders and the log lines gathered through keep().
 */
#include <gtest/gtest.h>
#include <sndfile.h>

#include <QDir>
#include <QTemporaryDir>
#include <string>
#include <vector>

#include "media/share/BeatMakerPasteboard.h"
#include "media/support/MediaTestKit.h"
#include "media/support/ShareTestKit.h"
#include "platform/audio_file/AudioFileReader.h"
#include "platform/pasteboard/PasteboardItems.h"

namespace {

using fenz::MediaFolder;
using fenz::test::MemoryPasteboard;
using fenz::test::readWhole;

class BeatMakerPasteboardTest : public ::testing::Test {
 protected:
  // Media and temp are sibling folders, so a leftover working file and a stored paste can be told
  // apart by listing each folder on its own.
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    media_ = dir_.filePath("media").toStdString();
    temp_ = dir_.filePath("temp").toStdString();
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(media_)));
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(temp_)));
  }
  std::string file(const std::string& name) const { return media_ + "/" + name; }
  // Hidden files count too, so a leftover whose name starts with a dot is seen; "." and ".." are
  // left out, so an empty folder gives an empty list.
  QStringList entries(const std::string& folder) const {
    return QDir(QString::fromStdString(folder)).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
  }
  // The returned function holds the fixture's pointer and must not outlive the test. One call adds
  // one element to log_, which lets tests check the number of lines as well as their text.
  fenz::media::ShareLog keep() {
    return [this](const std::string& line) { log_.push_back(line); };
  }
  // Measures the first representation of an item; at(0) throws for an item that has none, which
  // fails the test instead of reading past the end.
  std::vector<size_t> itemSizes() const {
    std::vector<size_t> sizes;
    for (const auto& i : pasteboard_.items) sizes.push_back(static_cast<size_t>(i.representations.at(0).second.size()));
    return sizes;
  }

  QTemporaryDir dir_;
  std::string media_, temp_;
  MemoryPasteboard pasteboard_;
  std::vector<std::string> log_;
};

TEST_F(BeatMakerPasteboardTest, AWaveFileGoesOnThePasteboardAsItIsAndComesBackWhole) {
  constexpr size_t kItem = fenz::kPasteboardItemBytes;
  // The number of items is bytes / kItem + 1, the last one holding the remainder: 5000 bytes give
  // 0 + 1 items, kItem bytes give 1 + 1 with 0 left over, 2 * kItem + 3 give 2 + 1 with 3 left
  // over.
  struct Case {
    size_t bytes;
    std::vector<size_t> items;
  } cases[] = {
      {5000, {5000}},
      {kItem, {kItem, 0}},  // an exact multiple ends with an empty item
      {kItem + 1, {kItem, 1}},
      {2 * kItem + 3, {kItem, kItem, 3}},
  };
  const MediaFolder folder(media_);
  for (const Case& c : cases) {
    const std::string wave = fenz::test::waveOfSize(c.bytes);
    ASSERT_EQ(wave.size(), c.bytes);
    fenz::test::writeBytes(file("take.wav"), wave);
    // Shows first that the generated bytes open as audio, so a failure further down belongs to the
    // export and not to the input.
    ASSERT_TRUE(fenz::probeAudioFile(file("take.wav"))) << c.bytes;
    const auto out = fenz::media::exportBeatMakerPasteboard(folder, "take.wav", temp_, pasteboard_, keep());
    ASSERT_TRUE(out.ok) << c.bytes;
    EXPECT_EQ(itemSizes(), c.items) << c.bytes;
    // Compared inside EXPECT_TRUE because EXPECT_EQ would print both files' bytes on a mismatch.
    EXPECT_TRUE(pasteboard_.audio() == wave) << c.bytes;

    const auto in = fenz::media::importBeatMakerPasteboard(pasteboard_, folder, temp_, keep());
    ASSERT_TRUE(in.storedName) << c.bytes;
    EXPECT_EQ(*in.storedName, "BM_Paste.wav");
    EXPECT_TRUE(readWhole(file("BM_Paste.wav")) == wave) << c.bytes;
    EXPECT_TRUE(in.alerts.empty());
    // Without this the next round would find the name taken and store BM_Paste1.wav.
    std::remove(file("BM_Paste.wav").c_str());
  }
  EXPECT_TRUE(entries(temp_).isEmpty()) << entries(temp_).join(", ").toStdString();
  EXPECT_TRUE(log_.empty());
}

TEST_F(BeatMakerPasteboardTest, PastesAreNamedByWhatTheyHoldAndNeverReplaceAFile) {
  const MediaFolder folder(media_);
  ASSERT_TRUE(fenz::test::writeAudio(temp_ + "/src.aiff", SF_FORMAT_AIFF | SF_FORMAT_PCM_16, 44100, 2, 1000));
  const std::string aiff = readWhole(temp_ + "/src.aiff");
  std::remove((temp_ + "/src.aiff").c_str());
  // The type says no more than "public.audio", so the .aiff ending expected below has to come from
  // the bytes themselves.
  pasteboard_.items = {{{{"public.audio", QByteArray(aiff.data(), static_cast<qsizetype>(aiff.size()))}}}};
  // A file of four bytes that is no audio still occupies its name: the paste moves on to
  // BM_Paste1.aiff and these bytes stay.
  fenz::test::writeBytes(file("BM_Paste.aiff"), "mine");
  const auto in = fenz::media::importBeatMakerPasteboard(pasteboard_, folder, temp_, keep());
  ASSERT_TRUE(in.storedName);
  EXPECT_EQ(*in.storedName, "BM_Paste1.aiff");
  EXPECT_EQ(readWhole(file("BM_Paste.aiff")), "mine");
  EXPECT_TRUE(readWhole(file("BM_Paste1.aiff")) == aiff);
}

TEST_F(BeatMakerPasteboardTest, APasteboardWithoutAudioSaysSoAndStoresNothing) {
  const MediaFolder folder(media_);
  // Two different outcomes: no item of an audio type gives "Can't get item set.", while audio
  // items that add up to zero bytes give "Nothing to paste."
  struct Case {
    const char* what;
    std::vector<fenz::PasteboardItem> items;
    std::vector<std::string> alerts;
  } cases[] = {
      {"nothing at all", {}, {"BeatMaker Pasteboard: Can't get item set."}},
      {"text only", {{{{"public.text", QByteArray("hello")}}}}, {"BeatMaker Pasteboard: Can't get item set."}},
      {"audio items holding nothing",
       {{{{"public.audio", QByteArray()}}}, {{{"public.audio", QByteArray()}}}},
       {"BeatMaker Pasteboard: Nothing to paste."}},
  };
  for (const Case& c : cases) {
    pasteboard_.items = c.items;
    const auto in = fenz::media::importBeatMakerPasteboard(pasteboard_, folder, temp_, keep());
    EXPECT_FALSE(in.storedName) << c.what;
    EXPECT_EQ(in.alerts, c.alerts) << c.what;
  }
  EXPECT_TRUE(entries(media_).isEmpty());
  EXPECT_TRUE(entries(temp_).isEmpty());
}

TEST_F(BeatMakerPasteboardTest, CompressedAudioIsConvertedToTheRecordingFormatAndItsFileRemoved) {
  const MediaFolder folder(media_);
  // One second of mono at 22050 Hz: the container, the rate and the channel count all have to
  // change, and 22050 frames become 44100.
  ASSERT_TRUE(fenz::test::writeAudio(file("bells.flac"), SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 22050, 1, 22050));
  const auto out = fenz::media::exportBeatMakerPasteboard(folder, "bells.flac", temp_, pasteboard_, keep());
  ASSERT_TRUE(out.ok);
  EXPECT_EQ(log_, std::vector<std::string>{"Do conversion for BM export"});
  const std::string wave = pasteboard_.audio();
  // Probing needs a path, so the bytes go through a file in the temp folder; it is removed again
  // before that folder is checked for leftovers.
  fenz::test::writeBytes(temp_ + "/check.wav", wave);
  const auto info = fenz::probeAudioFile(temp_ + "/check.wav");
  ASSERT_TRUE(info) << info.error;
  EXPECT_EQ(info.info.format, SF_FORMAT_WAV | SF_FORMAT_PCM_16);
  EXPECT_EQ(info.info.sampleRate, 44100);
  EXPECT_EQ(info.info.channels, 2);
  EXPECT_EQ(info.info.frames, 44100);  // one second, at the new rate
  std::remove((temp_ + "/check.wav").c_str());
  EXPECT_TRUE(entries(temp_).isEmpty()) << "the converted file goes once it is on the pasteboard";
}

TEST_F(BeatMakerPasteboardTest, AConversionThatFailsLeavesNothingAndPutsNothingOnThePasteboard) {
  const MediaFolder folder(media_);
  // A FLAC file whose frames past the first second are damaged: it opens, and reading fails part-way.
  ASSERT_TRUE(fenz::test::writeAudio(file("damaged.flac"), SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 44100, 2, 44100 * 4));
  std::string flac = readWhole(file("damaged.flac"));
  // The first third, with the header, stays whole; the rest gets a fixed pattern, so each run
  // damages the same bytes.
  for (size_t i = flac.size() / 3; i < flac.size(); ++i) flac[i] = static_cast<char>(i * 13);
  fenz::test::writeBytes(file("damaged.flac"), flac);
  // Existing contents tell a pasteboard left alone from one that was cleared before the conversion
  // failed.
  pasteboard_.items = {{{{"public.audio", QByteArray("before")}}}};
  const auto out = fenz::media::exportBeatMakerPasteboard(folder, "damaged.flac", temp_, pasteboard_, keep());
  EXPECT_FALSE(out.ok);
  EXPECT_EQ(pasteboard_.audio(), "before");
  EXPECT_TRUE(entries(temp_).isEmpty()) << entries(temp_).join(", ").toStdString();
  ASSERT_EQ(log_.size(), 2u);
  EXPECT_EQ(log_[0], "Do conversion for BM export");
  EXPECT_NE(log_[1].find("the conversion of damaged.flac failed"), std::string::npos) << log_[1];

  // A temporary folder that cannot take the file: the same.
  log_.clear();
  // This file is whole, which leaves the missing folder as the reason for the failure.
  ASSERT_TRUE(fenz::test::writeAudio(file("fine.flac"), SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 44100, 2, 4410));
  const auto nowhere =
      fenz::media::exportBeatMakerPasteboard(folder, "fine.flac", temp_ + "/missing", pasteboard_, keep());
  EXPECT_FALSE(nowhere.ok);
  EXPECT_EQ(pasteboard_.audio(), "before");
}

TEST_F(BeatMakerPasteboardTest, AFileThatIsNotAudioIsNotExported) {
  // The name ends in .wav, yet the export is refused because the contents cannot be opened as
  // audio.
  fenz::test::writeBytes(file("notes.wav"), "plain text, not audio");
  const auto out = fenz::media::exportBeatMakerPasteboard(MediaFolder(media_), "notes.wav", temp_, pasteboard_, keep());
  EXPECT_FALSE(out.ok);
  ASSERT_EQ(log_.size(), 1u);
  // rfind with position 0 tests for a prefix; the status code that follows it is not compared.
  EXPECT_EQ(log_[0].rfind("ExtAudioFileOpenURL returns ", 0), 0u) << log_[0];
  EXPECT_NE(log_[0].find(" for notes.wav"), std::string::npos) << log_[0];
  EXPECT_TRUE(pasteboard_.items.empty());
}

}  // namespace
