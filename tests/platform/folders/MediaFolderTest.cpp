// The media folder's module: one level listed with dates and without hidden names, names that are
// not single plain names refused, nothing ever replaced, only regular files read and never with a
// blocking open, and a copy that does not come out whole never placed.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "common/FenzPath.h"
#include "platform/folders/MediaFolder.h"
#include "support/TempDir.h"

namespace {

using fenz::FileFault;
using fenz::FileStep;
using fenz::MediaFolder;
using fenz::test::TempDir;

// A file that cannot be opened gives an empty string, the same as an empty file, so callers
// compare with contents that are not empty.
std::string contents(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Replaces what the file held and does not create missing parent folders. The temporary stream
// closes at the end of the statement, so the bytes are in the file when put returns.
void put(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

// Every entry of the folder, hidden ones too.
std::vector<std::string> everything(const std::string& folder) {
  std::vector<std::string> names;
  std::error_code ec;
  // With the error code, a folder that does not exist gives an empty list instead of an exception.
  // The iterator's order is unspecified, hence the sort before callers compare.
  for (const auto& e : std::filesystem::directory_iterator(folder, ec)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// Runs work on a thread of its own and answers whether it ended within the time; a FIFO that the
// work blocks on is opened for writing afterwards, so that the test never hangs.
template <class F>
bool endsWithoutBlocking(F work, const std::string& fifo) {
  // The future of std::async waits for its thread when destroyed, so returning early with the work
  // still blocked would hang here.
  auto done = std::async(std::launch::async, work);
  if (done.wait_for(std::chrono::seconds(5)) == std::future_status::ready) return true;
  // If a reader is waiting in open, this succeeds and releases it; without one, O_NONBLOCK makes
  // it fail at once instead of waiting in turn. Closing it then gives the reader an end of file.
  const int fd = open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
  if (fd >= 0) close(fd);
  done.wait();
  return false;
}

// The members depend on their order: media is built from dir, and folder from media. The media
// folder sits two levels down, so a test can place files outside it that still go away with the
// temporary folder.
struct MediaRig {
  TempDir dir;
  std::string media = dir.file("Documents/FenzSynth");
  MediaFolder folder{media};
  MediaRig() { std::filesystem::create_directories(media); }
  std::string at(const std::string& name) const { return media + "/" + name; }
};

// Nine bad names go through seven calls each. Both ends of a move are tried, since a bad target
// could carry a file out of the folder just as a bad source could bring one in.
TEST(MediaFolder, NamesThatAreNotOnePlainNameAreRefused) {
  MediaRig rig;
  put(rig.at("keep.fenz"), "kept");
  put(rig.dir.file("Documents/outside.fenz"), "outside");
  put(rig.at(".import-ab12cd"), "a copy in progress");
  const std::string outside = rig.dir.file("Documents/outside.fenz");  // an absolute path out of the folder
  // The length 3 keeps the zero byte inside the last name; a C call given that name would stop
  // there and see only "a".
  const std::string names[] = {
      "", ".", "..", "../outside.fenz", outside, "sub/x", ".import-ab12cd", ".hidden", std::string("a\0b", 3)};
  for (const std::string& bad : names) {
    SCOPED_TRACE("name \"" + bad + "\"");
    // The list is built first, so all seven calls have run before the first error is checked.
    for (const fenz::FileError& e :
         {rig.folder.write(bad, "x").error(), rig.folder.writeUnique(bad, "x").error(),
          rig.folder.read(bad, 100).error(), rig.folder.remove(bad).error(), rig.folder.move("keep.fenz", bad).error(),
          rig.folder.move(bad, "new.fenz").error(), rig.folder.importCopy(rig.at("keep.fenz"), bad).error()}) {
      EXPECT_EQ(e.step, FileStep::kName);
      EXPECT_EQ(e.fault, FileFault::kBadName);
      EXPECT_FALSE(e.reason.empty());
    }
  }
  // The moves of keep.fenz to a bad name must have left it in place, and the hidden file must have
  // survived remove and move.
  EXPECT_EQ(everything(rig.media), (std::vector<std::string>{".import-ab12cd", "keep.fenz"}));
  EXPECT_EQ(contents(outside), "outside");
  EXPECT_EQ(contents(rig.at(".import-ab12cd")), "a copy in progress");
}

// An owner without a media folder (an empty or relative path) must not reach the root or the
// working folder.
TEST(MediaFolder, WithoutAFolderNothingIsListedOrChanged) {
  TempDir dir;
  const std::string source = dir.file("take.wav");
  put(source, "audio");
  for (const std::string& path : {std::string(), std::string("relative/media")}) {
    SCOPED_TRACE("folder \"" + path + "\"");
    const MediaFolder folder(path);
    // Listing without a folder succeeds with nothing in it, while each call that names a file
    // fails. Callers can therefore show an empty list without treating it as an error.
    EXPECT_FALSE(folder.isSet());
    ASSERT_TRUE(folder.list());
    EXPECT_TRUE(folder.list().value().empty());
    for (const fenz::FileError& e : {folder.write("x.fenz", "x").error(), folder.writeUnique("x.fenz", "x").error(),
                                     folder.read("take.wav", 100).error(), folder.remove("take.wav").error(),
                                     folder.move("take.wav", "y.wav").error(), folder.importCopy(source, "x.wav").error()}) {
      EXPECT_EQ(e.fault, FileFault::kBadName);
    }
  }
  EXPECT_EQ(contents(source), "audio");
}

TEST(MediaFolder, ListsOneLevelWithDatesAndWithoutHiddenNames) {
  MediaRig rig;
  put(rig.at("b.wav"), "RIFF take");
  put(rig.at("a.fenz"), "x");
  put(rig.at(".import-Xy12ab"), "a copy in progress");
  put(rig.at(".hidden"), "");
  std::filesystem::create_directory(rig.at("Sub"));
  put(rig.at("Sub/deep.wav"), "not listed");
  // The link's target does not exist, so following it fails with ENOENT, and the entry has to be
  // left out without failing the whole list.
  ASSERT_EQ(symlink("gone.wav", rig.at("removed meanwhile.wav").c_str()), 0);  // stat fails as for a removed file
  ASSERT_EQ(symlink("b.wav", rig.at("link.wav").c_str()), 0);
  // UTIME_OMIT leaves the access time alone. The modified time has a quarter second in it, so a
  // date cut to whole seconds would give 1700000000000 ms below instead of 1700000000250.
  const struct timespec times[2] = {{0, UTIME_OMIT}, {1700000000, 250000000}};
  ASSERT_EQ(utimensat(AT_FDCWD, rig.at("b.wav").c_str(), times, 0), 0);

  const auto listed = rig.folder.list();
  ASSERT_TRUE(listed) << listed.error().message();
  std::vector<std::string> names;
  for (const fenz::FolderEntry& e : *listed) names.push_back(e.name);
  // The names are compared as they came, so list() itself must give this order; the indices 0, 2
  // and 3 below rely on it too.
  EXPECT_EQ(names, (std::vector<std::string>{"Sub", "a.fenz", "b.wav", "link.wav"}));
  const fenz::FolderEntry& sub = (*listed)[0];
  const fenz::FolderEntry& take = (*listed)[2];
  EXPECT_FALSE(sub.regularFile);
  EXPECT_TRUE(take.regularFile);
  EXPECT_TRUE((*listed)[3].regularFile) << "a link to a file is a file";
  EXPECT_EQ(take.size, 9u);
  EXPECT_EQ(std::chrono::duration_cast<std::chrono::milliseconds>(take.modified.time_since_epoch()).count(),
            1700000000250LL);

  // A folder not made yet holds nothing; a path that is a file is no folder.
  const auto missing = MediaFolder(rig.dir.file("none")).list();
  ASSERT_TRUE(missing);
  EXPECT_TRUE(missing->empty());
  // Unlike the missing folder, this must be an error: an empty answer would hide that the path can
  // never hold media.
  const auto notFolder = MediaFolder(rig.at("b.wav")).list();
  ASSERT_FALSE(notFolder);
  EXPECT_EQ(notFolder.error().step, FileStep::kList);
  EXPECT_EQ(notFolder.error().code, ENOTDIR);
}

TEST(MediaFolder, WritesNeverReplaceAFile) {
  MediaRig rig;
  put(rig.at("Pad.fenz"), "the user's own");
  // The failure comes at the placing step, with the system's own EEXIST, so the message can tell
  // the user that the name is taken.
  const auto taken = rig.folder.write("Pad.fenz", "new");
  ASSERT_FALSE(taken);
  EXPECT_EQ(taken.error().step, FileStep::kPlace);
  EXPECT_EQ(taken.error().code, EEXIST);
  EXPECT_NE(taken.error().message().find("File exists"), std::string::npos) << taken.error().message();
  EXPECT_EQ(contents(rig.at("Pad.fenz")), "the user's own");

  const auto fresh = rig.folder.write("Lead.fenz", "lead");
  ASSERT_TRUE(fresh) << fresh.error().message();
  EXPECT_EQ(*fresh, rig.at("Lead.fenz"));
  // writeUnique puts the number before the extension, so Pad.fenz becomes Pad1.fenz and keeps its
  // file type.
  const auto numbered = rig.folder.writeUnique("Pad.fenz", "second");
  ASSERT_TRUE(numbered);
  EXPECT_EQ(*numbered, rig.at("Pad1.fenz"));
  EXPECT_EQ(contents(*numbered), "second");
  struct stat st {};
  ASSERT_EQ(stat(numbered->c_str(), &st), 0);
  // The mask keeps the permission bits and drops the file type that st_mode also holds.
  EXPECT_EQ(st.st_mode & 0777, fenz::kMediaFileMode);
  EXPECT_EQ(everything(rig.media), (std::vector<std::string>{"Lead.fenz", "Pad.fenz", "Pad1.fenz"}))
      << "no temporary file is left";

  // The folder is made on the first write.
  const auto first = MediaFolder(rig.dir.file("new/Media")).write("a.wav", "x");
  EXPECT_TRUE(first) << first.error().message();
}

TEST(MediaFolder, MovesAndRemovesSayWhatBecameOfAFileGoneMeanwhile) {
  MediaRig rig;
  put(rig.at("a.fenz"), "a");
  put(rig.at("b.fenz"), "b");
  // A plain rename would silently replace b.fenz, so both files are checked for their old contents
  // after the refusal.
  const auto onto = rig.folder.move("a.fenz", "b.fenz");
  ASSERT_FALSE(onto);
  EXPECT_EQ(onto.error().step, FileStep::kMove);
  EXPECT_EQ(onto.error().code, EEXIST);
  EXPECT_EQ(contents(rig.at("a.fenz")), "a");
  EXPECT_EQ(contents(rig.at("b.fenz")), "b");

  ASSERT_TRUE(rig.folder.move("a.fenz", "c.fenz"));
  EXPECT_EQ(everything(rig.media), (std::vector<std::string>{"b.fenz", "c.fenz"}));
  ASSERT_TRUE(rig.folder.remove("b.fenz"));

  // Listed, then removed by someone else before the user's action reaches it.
  std::filesystem::remove(rig.at("c.fenz"));
  // Each of the three calls must pass on ENOENT and name the full path, so the user learns which
  // file is gone.
  for (const fenz::FileError& e : {rig.folder.move("c.fenz", "d.fenz").error(), rig.folder.remove("c.fenz").error(),
                                   rig.folder.read("c.fenz", 100).error()}) {
    EXPECT_EQ(e.code, ENOENT);
    EXPECT_NE(e.message().find(rig.at("c.fenz")), std::string::npos) << e.message();
  }
  EXPECT_EQ(rig.folder.remove("c.fenz").error().step, FileStep::kRemove);
  EXPECT_TRUE(everything(rig.media).empty());
}

TEST(MediaFolder, ReadsOnlyRegularFilesWithinTheirCap) {
  MediaRig rig;
  put(rig.at("a.fenz"), "0123456789");
  // The cap is inclusive: ten bytes pass with a cap of 10, and with 9 the read fails instead of
  // returning a shortened text.
  const auto whole = rig.folder.read("a.fenz", 10);
  ASSERT_TRUE(whole);
  EXPECT_EQ(*whole, "0123456789");
  const auto over = rig.folder.read("a.fenz", 9);
  ASSERT_FALSE(over);
  EXPECT_EQ(over.error().fault, FileFault::kTooLarge);

  std::filesystem::create_directory(rig.at("folder.fenz"));
  // The free function takes a whole path and so skips the folder's name rules; what refuses it
  // here is the file type alone.
  const auto folder = fenz::readRegularFile(rig.at("folder.fenz"), 100);
  ASSERT_FALSE(folder);
  EXPECT_EQ(folder.error().fault, FileFault::kNotRegular);
  EXPECT_EQ(folder.error().reason, "it is a folder");
}

// A FIFO named like a patch file: an open for reading would wait for a writer for good.
TEST(MediaFolder, AFifoIsRefusedWithoutBlocking) {
  TempDir dir;
  const std::string fifo = dir.file("x.fenz");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  // Written on the other thread, but read only after endsWithoutBlocking has waited for that
  // thread, so it needs no lock.
  fenz::FileError error;
  EXPECT_TRUE(endsWithoutBlocking([&] { error = fenz::readRegularFile(fifo, 100).error(); }, fifo));
  EXPECT_EQ(error.step, FileStep::kOpen);
  EXPECT_EQ(error.fault, FileFault::kNotRegular);
  EXPECT_EQ(error.reason, "it is a FIFO");

  // The folder is deliberately not created, to show that the source is checked before the target
  // folder is made.
  MediaFolder media(dir.file("Media"));
  EXPECT_TRUE(endsWithoutBlocking([&] { error = media.importCopy(fifo, "x.fenz").error(); }, fifo));
  EXPECT_EQ(error.fault, FileFault::kNotRegular);
  EXPECT_FALSE(std::filesystem::exists(dir.file("Media"))) << "nothing was made for it";
}

// The source is cut short (or written to) while it is copied: the copy would be torn.
TEST(MediaFolder, ACopyOfAFileThatChangedIsNeverPlaced) {
  struct Case {
    const char* what;
    void (*change)(const std::string& source);
  } cases[] = {
      {"cut short", [](const std::string& s) { ASSERT_EQ(truncate(s.c_str(), 10), 0); }},
      {"written to", [](const std::string& s) { std::ofstream(s, std::ios::binary | std::ios::app) << "more"; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MediaRig rig;
    const std::string source = rig.dir.file("take.wav");
    // 65,537 bytes, one more than 64 KiB, so data is still to come when the first block is
    // reported.
    put(source, std::string((1 << 16) + 1, 'x'));  // two blocks
    bool changed = false;
    fenz::FileCopyControl control;
    // The progress callback runs in the middle of the copy, which makes the change happen at a
    // fixed point without a second thread. The flag limits it to the first call, so "more" is
    // appended once.
    control.copied = [&](uint64_t) {
      if (!changed) c.change(source);
      changed = true;
    };
    const auto torn = rig.folder.importCopy(source, "take.wav", control);
    ASSERT_FALSE(torn) << "placed as " << *torn;
    EXPECT_EQ(torn.error().step, FileStep::kCopy);
    EXPECT_EQ(torn.error().fault, FileFault::kChanged);
    EXPECT_TRUE(everything(rig.media).empty()) << "nothing is left in the media folder";
  }
}

TEST(MediaFolder, ACopyStopsWhenAskedAndLeavesNothing) {
  MediaRig rig;
  const std::string source = rig.dir.file("take.wav");
  put(source, std::string(3 << 16, 'x'));
  std::atomic<bool> stop{false};
  // The control holds a pointer to stop, so stop must outlive the copy. The callback sets it at
  // the first report, and the copy has to look at the flag again after that.
  fenz::FileCopyControl control{&stop, [&](uint64_t) { stop = true; }};
  const auto stopped = rig.folder.importCopy(source, "take.wav", control);
  ASSERT_FALSE(stopped);
  EXPECT_EQ(stopped.error().fault, FileFault::kStopped);
  EXPECT_TRUE(everything(rig.media).empty());
}

// A name of the file system's full 255 bytes: the second copy takes a number within them.
TEST(MediaFolder, ALongestNameImportsTwiceUnderTwoNames) {
  MediaRig rig;
  // 251 letters and ".wav" fill the 255 bytes. The second copy gives up one letter for its number:
  // 250 letters and "1.wav" are 255 again, where simply adding the number would make 256 and be
  // too long.
  const std::string name = std::string(kFenzMaxNameBytes - 4, 'n') + ".wav";
  const std::string source = rig.dir.file(name);
  put(source, "RIFF take");
  const auto first = rig.folder.importCopy(source, name);
  ASSERT_TRUE(first) << first.error().message();
  const auto second = rig.folder.importCopy(source, name);
  ASSERT_TRUE(second) << second.error().message();
  EXPECT_EQ(*first, rig.at(name));
  EXPECT_EQ(*second, rig.at(std::string(kFenzMaxNameBytes - 5, 'n') + "1.wav"));
  EXPECT_EQ(contents(*second), "RIFF take");
  EXPECT_EQ(everything(rig.media).size(), 2u) << "two copies and no temporary file";
}

}  // namespace
