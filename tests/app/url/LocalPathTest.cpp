#include <gtest/gtest.h>

#include <fstream>

#include "app/url/LocalPath.h"
#include "platform/folders/MediaFolder.h"
#include "support/TempDir.h"

namespace {

// Every byte string comes back as it went in; valid UTF-8 reads as the text it is.
TEST(LocalPath, BytesSurviveTheTripThroughText) {
  const QByteArray cases[] = {
      "/home/u/Warm Pad.fenz",
      "/tmp/a\xff\xfe"
      "b.wav",                       // Latin-1 bytes, not UTF-8
      "/tmp/\xc3\xa9t\xc3\xa9.wav",  // "été"
      "/tmp/\xed\xb2\x80.wav",       // a surrogate written as UTF-8: not valid, kept byte by byte
      "/tmp/\xf0\x90\x82\x80.wav",   // U+10080, whose low surrogate lies among the escapes
      "/tmp/\xc3",                   // cut inside a character
      "\xef\xbb\xbf"
      "Pad.fenz",  // a name that begins with a byte-order mark
      "/tmp/\xff\xef\xbb\xbf"
      "x",  // a byte-order mark right after an escaped byte
      "",
  };
  for (const QByteArray& bytes : cases) {
    const QString text = fenz::localPathFromBytes(bytes);
    EXPECT_EQ(fenz::localPathBytes(text), bytes) << bytes.toHex().constData();
    if (QUtf8StringView(bytes).isValidUtf8()) {
      EXPECT_EQ(text.toUtf8(), bytes);
    }
  }
  EXPECT_EQ(fenz::localPathFromBytes("/tmp/\xc3\xa9t\xc3\xa9.wav"), QString::fromUtf8("/tmp/été.wav"));
}

// The path of a file URL is the file's, whether the URL was made from the path or parsed from
// its text (as the running copy gets it): names that are not UTF-8, and names with a noncharacter,
// which QUrl's own decoding turns into replacement characters.
TEST(LocalPath, AFileUrlParsedFromItsTextNamesTheSameFile) {
  fenz::test::TempDir dir;
  for (const QByteArray& name : {QByteArray("/take \xe9t\xe9.wav"), QByteArray("/\xef\xbf\xbfPad.fenz"),
                                QByteArray("/a\xef\xb7\x90"
                                           "b.wav")}) {
    const QByteArray raw = QByteArray::fromStdString(dir.path()) + name;
    const QUrl url = fenz::fileUrlFromPath(fenz::localPathFromBytes(raw));
    EXPECT_EQ(fenz::localPathBytes(fenz::localPathOf(url)), raw) << name.toHex().constData();
    EXPECT_EQ(fenz::localPathBytes(fenz::localPathOf(QUrl(url.toString(QUrl::FullyEncoded)))), raw)
        << url.toString(QUrl::FullyEncoded).toStdString();
  }
}

TEST(LocalPath, AFileWhoseNameIsNotUtf8Opens) {
  fenz::test::TempDir dir;
  const QByteArray raw = QByteArray::fromStdString(dir.path()) + "/take \xe9t\xe9.wav";
  std::ofstream(raw.toStdString()) << "RIFF";
  const QString path = fenz::localPathFromBytes(raw);
  const fenz::FileResult<std::string> read = fenz::readRegularFile(fenz::localPathBytes(path).toStdString(), 100);
  ASSERT_TRUE(read) << read.error().reason;
  EXPECT_EQ(*read, "RIFF");
  const fenz::FileResult<std::string> folder = fenz::readRegularFile(dir.path(), 100);
  ASSERT_FALSE(folder);
  EXPECT_EQ(folder.error().reason, "it is a folder");
}

}  // namespace
