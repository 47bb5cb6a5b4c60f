/*
 * Checks the named pasteboards, which pass audio between programs of one user through files. A put
 * writes a header and the audio to a file called copy in a folder named after the pasteboard, and
 * a get in another store on the same root reads it back. The tests also damage that file, parse
 * headers on their own, and try names, links and folders that must be refused. The fixture gives
 * each test a root path inside its own temporary folder.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QTemporaryDir>
#include <chrono>
#include <fstream>
#include <string>

#include "platform/pasteboard/NamedPasteboardStore.h"

namespace {

using fenz::NamedPasteboardStore;
using fenz::PasteboardCopyInfo;

std::string slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The stream is a temporary, so it is flushed and closed when the statement ends and the next get
// sees all the bytes.
void spit(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// Uses lstat, so a link would be described itself and not its target. Only the permission bits are
// returned.
mode_t modeOf(const std::string& path) {
  struct stat st {};
  EXPECT_EQ(lstat(path.c_str(), &st), 0) << path;
  return st.st_mode & 0777;
}

// The creation time is given as milliseconds since the clock's epoch, which makes the order of
// copies predictable. The byte count is not filled in, as put takes it from the audio.
PasteboardCopyInfo info(std::string name, std::chrono::milliseconds created) {
  PasteboardCopyInfo i;
  i.copyName = std::move(name);
  i.sender = "FenzSynth";
  i.tempo = 120.5;
  i.created = std::chrono::system_clock::time_point(created);
  return i;
}

class NamedPasteboardStoreTest : public ::testing::Test {
 protected:
  // Only names the root and does not create it. The first put has to make it, and a test can first
  // place a link or a folder of its own there.
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    root_ = dir_.filePath("fenz-pasteboards").toStdString();
  }
  QTemporaryDir dir_;
  std::string root_;
};

TEST_F(NamedPasteboardStoreTest, ACopyPutDownInOneStoreIsPickedUpByAnother) {
  std::string audio(300000, '\0');
  // Multiplying by 7 and keeping the low byte runs through all 256 values every 256 bytes, so the
  // audio contains zeros, line breaks and other bytes that a text reader would mishandle.
  for (size_t i = 0; i < audio.size(); ++i) audio[i] = static_cast<char>(i * 7);
  uint64_t lastDone = 0, lastTotal = 0;
  const NamedPasteboardStore writer(root_);
  ASSERT_EQ(writer.put("Sonoma", info("Warm Pad take.wav", std::chrono::milliseconds(1000)), audio,
                       [&](uint64_t done, uint64_t total) { lastDone = done, lastTotal = total; }),
            "");
  // The last progress call must report the whole length, not stop at the last full block.
  EXPECT_EQ(lastDone, audio.size());
  EXPECT_EQ(lastTotal, audio.size());
  // The folders are the user's alone.
  EXPECT_EQ(modeOf(root_), 0700u);
  EXPECT_EQ(modeOf(root_ + "/Sonoma"), 0700u);

  const NamedPasteboardStore reader(root_);  // another program of the same user
  std::string got, error;
  const auto copy = reader.get("Sonoma", &got, &error);
  ASSERT_TRUE(copy) << error;
  EXPECT_TRUE(got == audio);
  EXPECT_EQ(copy->pasteboard, "Sonoma");
  EXPECT_EQ(copy->copyName, "Warm Pad take.wav");
  EXPECT_EQ(copy->sender, "FenzSynth");
  EXPECT_DOUBLE_EQ(copy->tempo, 120.5);
  EXPECT_EQ(copy->bytes, audio.size());
  EXPECT_EQ(copy->created, std::chrono::system_clock::time_point(std::chrono::milliseconds(1000)));

  // A new copy replaces the old one whole, and no temporary file stays behind.
  ASSERT_EQ(writer.put("Sonoma", info("second", std::chrono::milliseconds(2000)), "tiny"), "");
  // The string still holds the 300000 bytes of the first get, so this also shows that get replaces
  // its output and does not append.
  ASSERT_TRUE(reader.get("Sonoma", &got, &error)) << error;
  EXPECT_EQ(got, "tiny");
  // Hidden entries are listed too, so a leftover temporary file would show even with a leading
  // dot.
  EXPECT_EQ(
      QDir(QString::fromStdString(root_ + "/Sonoma")).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
      QStringList{QStringLiteral("copy")});
}

TEST_F(NamedPasteboardStoreTest, NamesFromAnyTextSurviveTheHeader) {
  // A raw line break would end the header line early and a raw percent sign would look like an
  // escape, so both have to be encoded. The empty name must come back as empty.
  for (const std::string& name : {std::string("line\nbreak.wav"), std::string("100% take"), std::string("tab\there"),
                                  std::string("\x1b[2Jclear"), std::string(""), std::string("naïve ♪.wav")}) {
    PasteboardCopyInfo i = info(name, std::chrono::milliseconds(5));
    i.bytes = 3;
    const std::string header = fenz::formatPasteboardHeader(i);
    const auto parsed = fenz::parsePasteboardHeader(header + "abc");
    ASSERT_TRUE(parsed) << header;
    EXPECT_EQ(parsed->first.copyName, name);
    // The second value is the offset where the audio starts, here just before "abc".
    EXPECT_EQ(parsed->second, header.size());
  }
}

TEST_F(NamedPasteboardStoreTest, DamagedHeadersAreRefused) {
  const std::string good = fenz::formatPasteboardHeader(info("x", std::chrono::milliseconds(0)));
  for (const std::string& bad :
       {std::string(""), std::string("FENZPASTEBOARD 2\nbytes: 0\n\n"),
        std::string("FENZPASTEBOARD 1\nbytes: 0\n"),   // never ends
        std::string("FENZPASTEBOARD 1\nname: x\n\n"),  // no length
        std::string("FENZPASTEBOARD 1\nbytes: -1\n\n"),
        std::string("FENZPASTEBOARD 1\nbytes: 99999999999999\n\n"),  // past the cap
        std::string("FENZPASTEBOARD 1\nbytes: 1\ntempo: nan\n\n"),
        std::string("FENZPASTEBOARD 1\nbytes: 1\ncreated: 9223372036854775807\n\n"),  // past the clock's range
        std::string("FENZPASTEBOARD 1\nbytes: 1\nname: %zz\n\n"),
        std::string("FENZPASTEBOARD 1\nbytes: 1\nname: cut%4\n\n"), std::string("FENZPASTEBOARD 1\nbytes 1\n\n"),
        "FENZPASTEBOARD 1\nname: " + std::string(5000, 'a') + "\nbytes: 1\n\n"})
    EXPECT_FALSE(fenz::parsePasteboardHeader(bad)) << bad.substr(0, 60);
  // The untouched header passes, so the parser is not simply refusing everything.
  EXPECT_TRUE(fenz::parsePasteboardHeader(good));
}

TEST_F(NamedPasteboardStoreTest, ACopyCutShortOrPaddedIsNotPasted) {
  const NamedPasteboardStore store(root_);
  ASSERT_EQ(store.put("Sonoma", info("x", std::chrono::milliseconds(0)), std::string(1000, 'a')), "");
  const std::string path = root_ + "/Sonoma/copy";
  const std::string whole = slurp(path);
  std::string audio, error;
  // Leaves 999 of the 1000 audio bytes that the header promises.
  spit(path, whole.substr(0, whole.size() - 1));
  EXPECT_FALSE(store.get("Sonoma", &audio, &error));
  EXPECT_NE(error.find("cut short"), std::string::npos) << error;
  spit(path, whole + "extra");
  EXPECT_FALSE(store.get("Sonoma", &audio, &error));
  spit(path, "garbage");
  EXPECT_FALSE(store.get("Sonoma", &audio, &error));
  EXPECT_NE(error.find("not a pasteboard copy"), std::string::npos) << error;
  // A file that cannot be parsed is left out of the list.
  EXPECT_TRUE(store.list().empty());
}

TEST_F(NamedPasteboardStoreTest, OnlyPlainPasteboardNamesAreTaken) {
  const NamedPasteboardStore store(root_);
  // Both put and get must refuse these. If "../outside" were joined to the root, it would land
  // beside it in the temporary folder, which is checked after the loop.
  for (const char* bad : {"", ".", "..", "../outside", "a/b", ".hidden", " lead", "tab\tname"}) {
    EXPECT_NE(store.put(bad, info("x", std::chrono::milliseconds(0)), "abc"), "") << bad;
    std::string audio, error;
    EXPECT_FALSE(store.get(bad, &audio, &error)) << bad;
  }
  EXPECT_FALSE(QFileInfo::exists(dir_.filePath("outside")));
  EXPECT_TRUE(fenz::isPasteboardName("Sonoma"));
  EXPECT_TRUE(fenz::isPasteboardName("Fenz Synth-2.copy_a"));
}

TEST_F(NamedPasteboardStoreTest, AFolderThatIsALinkOrAnotherUsersIsRefused) {
  // A link where the root should be (someone pointing our copies elsewhere).
  const std::string elsewhere = dir_.filePath("elsewhere").toStdString();
  ASSERT_EQ(mkdir(elsewhere.c_str(), 0700), 0);
  // The target is a private folder of the same user, so being a link is the only reason left to
  // refuse it.
  ASSERT_EQ(symlink(elsewhere.c_str(), root_.c_str()), 0);
  const NamedPasteboardStore store(root_);
  EXPECT_NE(store.put("Sonoma", info("x", std::chrono::milliseconds(0)), "abc"), "");
  EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(elsewhere + "/Sonoma")));
  // Removes just the link, freeing the path for the real folder made next.
  ASSERT_EQ(unlink(root_.c_str()), 0);

  // An open root of ours is closed to others; a pasteboard folder of another user is not used.
  ASSERT_EQ(mkdir(root_.c_str(), 0755), 0);
  ASSERT_EQ(store.put("Mine", info("x", std::chrono::milliseconds(0)), "abc"), "");
  EXPECT_EQ(modeOf(root_), 0700u);
  const std::string theirs = root_ + "/Theirs";
  ASSERT_EQ(mkdir(theirs.c_str(), 0700), 0);
  // Giving a folder to another user takes root's rights, so this part is skipped for anyone else.
  if (geteuid() == 0) {
    ASSERT_EQ(chown(theirs.c_str(), 12345, 12345), 0);
    EXPECT_NE(store.put("Theirs", info("x", std::chrono::milliseconds(0)), "abc"), "");
    std::string audio, error;
    EXPECT_FALSE(store.get("Theirs", &audio, &error));
  }
}

TEST_F(NamedPasteboardStoreTest, TheListShowsEveryPasteboardsCopyNewestFirst) {
  const NamedPasteboardStore store(root_);
  EXPECT_TRUE(store.list().empty());  // no root yet
  ASSERT_EQ(store.put("Older", info("a", std::chrono::milliseconds(1000)), "aaa"), "");
  ASSERT_EQ(store.put("Newer", info("b", std::chrono::milliseconds(9000)), "bb"), "");
  // Its time lies between the other two, so if clear left it behind it would appear in the middle
  // of the list.
  ASSERT_EQ(store.put("Gone", info("c", std::chrono::milliseconds(5000)), "c"), "");
  ASSERT_EQ(store.clear("Gone"), "");
  const auto copies = store.list();
  ASSERT_EQ(copies.size(), 2u);
  EXPECT_EQ(copies[0].pasteboard, "Newer");
  EXPECT_EQ(copies[0].bytes, 2u);
  EXPECT_EQ(copies[1].pasteboard, "Older");
  EXPECT_EQ(copies[1].copyName, "a");
}

TEST(NamedPasteboardRoot, LivesInTheRuntimeFolderOnly) {
  const char* old = std::getenv("XDG_RUNTIME_DIR");
  // Copied because setenv may invalidate the text that getenv returned. Afterwards the old pointer
  // is only tested for null.
  const std::string saved = old ? old : "";
  setenv("XDG_RUNTIME_DIR", "/run/user/1000", 1);
  EXPECT_EQ(NamedPasteboardStore::defaultRoot(), "/run/user/1000/fenz-pasteboards");
  setenv("XDG_RUNTIME_DIR", "relative/dir", 1);
  // A relative path gives no root at all, the same as an unset variable.
  EXPECT_EQ(NamedPasteboardStore::defaultRoot(), std::nullopt);
  unsetenv("XDG_RUNTIME_DIR");
  EXPECT_EQ(NamedPasteboardStore::defaultRoot(), std::nullopt);
  if (old) setenv("XDG_RUNTIME_DIR", saved.c_str(), 1);
}

}  // namespace
