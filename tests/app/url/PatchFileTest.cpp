/*
 * Tests the two things done with a file the user names: decoding it as a sound (readPatchFile,
 * decodePatchFile) and copying it into a media folder (importIntoMediaFolder). Each test builds
 * its input files in a TempDir of its own, so no state passes from one to the next. Both calls
 * report trouble through the struct they return: PatchText carries a failure code that
 * patchFailureMessage turns into a sentence, and MediaImportResult carries its error text
 * directly. The import tests also check the copies' names or list the folder afterwards, since
 * leftovers there count as failures too.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>

#include "app/url/MediaImport.h"
#include "app/url/PatchFile.h"
#include "common/FenzPath.h"
#include "common/PatchCodec.h"
#include "support/TempDir.h"

namespace {

using namespace fenz;

// The temporary stream closes at the end of the statement, so the file is complete on disk before
// the caller's next line reads it.
void write(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

TEST(PatchFile, APatchFileGivesItsProgramTextOrSaysWhyNot) {
  test::TempDir dir;
  const std::string program = "FenzSynth\t2.6\nProgramName\tWarm Pad\n";
  // The encoded text is followed by a newline here and has none in the decodePatchFile check
  // further down; both must give the same program.
  write(dir.file("good.fenz"), *compressStrToBase64(program.c_str()) + "\n");
  write(dir.file("damaged.fenz"), "not a sound");
  write(dir.file("empty.fenz"), "");
  // One byte past the limit is the smallest size to be refused.
  write(dir.file("huge.fenz"), std::string(kMaxPatchFileBytes + 1, 'A'));
  std::filesystem::create_directory(dir.file("folder.fenz"));
  ASSERT_EQ(mkfifo(dir.file("x.fenz").c_str(), 0600), 0);  // an open for reading would wait for a writer

  const PatchText good = readPatchFile(QString::fromStdString(dir.file("good.fenz")));
  ASSERT_TRUE(good.text);
  EXPECT_EQ(*good.text, program);

  struct Case {
    const char* name;
    PatchFailure failure;
  } cases[] = {{"damaged.fenz", PatchFailure::kNotEncoded}, {"empty.fenz", PatchFailure::kNotEncoded},
               {"huge.fenz", PatchFailure::kTooLarge},      {"folder.fenz", PatchFailure::kNotAFile},
               {"x.fenz", PatchFailure::kNotAFile},         {"missing.fenz", PatchFailure::kUnreadable}};
  for (const Case& c : cases) {
    // The task writes t by reference, so it has to finish before t goes out of scope at the end of
    // each pass.
    PatchText t;
    auto read = std::async(std::launch::async, [&] { t = readPatchFile(QString::fromStdString(dir.file(c.name))); });
    if (read.wait_for(std::chrono::seconds(5)) != std::future_status::ready) {
      ADD_FAILURE() << c.name << ": the read blocks";
      // Opening and closing the writing end lets a blocked reader go on to the end of the data.
      // Without it read.wait() would never return, and neither would the future's destructor,
      // which waits for a task started by std::async.
      std::ofstream(dir.file(c.name)) << "";  // the writer it waits for
      read.wait();
      continue;
    }
    EXPECT_FALSE(t.text) << c.name;
    EXPECT_EQ(t.failure, c.failure) << c.name;
    const QString message = patchFailureMessage(t.failure, c.name, t.detail);
    EXPECT_TRUE(message.contains(c.name)) << message.toStdString();
    EXPECT_TRUE(message.endsWith("The sound is unchanged.")) << message.toStdString();
  }
  // A text can decode well and still be no program; that is found only on loading, so the loader's
  // status is mapped to the same failure codes.
  EXPECT_EQ(failureOf(ProgramCodingStatus::kLoaded), PatchFailure::kNone);
  EXPECT_EQ(failureOf(ProgramCodingStatus::kUnreadable), PatchFailure::kNotAProgram);
  // An empty name selects the wording for a link instead of a file.
  EXPECT_TRUE(patchFailureMessage(PatchFailure::kNotAProgram, "").startsWith("The sound link"));
  EXPECT_EQ(patchFailureMessage(PatchFailure::kNotAFile, "x.fenz", "it is a FIFO"),
            "\u201Cx.fenz\u201D is not a file (it is a FIFO). The sound is unchanged.");

  // The bytes alone, as the fuzz target gives them.
  EXPECT_EQ(decodePatchFile(*compressStrToBase64(program.c_str())).text, program);
  EXPECT_EQ(decodePatchFile(std::string(kMaxPatchFileBytes + 1, 'A')).failure, PatchFailure::kTooLarge);
}

TEST(MediaImport, ACopyTakesTheNextFreeNameAndTheOriginalStays) {
  test::TempDir dir;
  // Nothing in this test creates the folder or its parent, so the import has to make both.
  const QString media = QString::fromStdString(dir.file("Documents/FenzSynth"));
  write(dir.file("take.wav"), "RIFF one");
  const QString source = QString::fromStdString(dir.file("take.wav"));

  const MediaImportResult first = importIntoMediaFolder(source, media);
  ASSERT_TRUE(first.ok) << first.error.toStdString();
  EXPECT_EQ(first.copyPath, media + "/take.wav");
  const MediaImportResult second = importIntoMediaFolder(source, media);
  ASSERT_TRUE(second.ok);
  EXPECT_EQ(second.copyPath, media + "/take1.wav") << "the first copy is not replaced";
  EXPECT_TRUE(QFileInfo(source).isFile());
  QFile copy(second.copyPath);
  ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
  EXPECT_EQ(copy.readAll(), QByteArray("RIFF one"));
  // QDir::Hidden makes a leftover with a leading dot count as well; the two files expected are
  // take.wav and take1.wav.
  EXPECT_EQ(QDir(media).entryList(QDir::Files | QDir::Hidden).size(), 2) << "no temporary file is left";

  const MediaImportResult missing = importIntoMediaFolder(QString::fromStdString(dir.file("gone.wav")), media);
  EXPECT_FALSE(missing.ok);
  EXPECT_FALSE(missing.error.isEmpty());
}

// A name of the file system's full 255 bytes imported twice: the second copy's number fits.
TEST(MediaImport, ALongestNameImportsTwiceUnderTwoNames) {
  test::TempDir dir;
  const QString media = QString::fromStdString(dir.file("Media"));
  // 251 letters and the four bytes of ".wav" make 255.
  const std::string name = std::string(kFenzMaxNameBytes - 4, 'n') + ".wav";
  write(dir.file(name), "RIFF one");
  const QString source = QString::fromStdString(dir.file(name));
  const MediaImportResult first = importIntoMediaFolder(source, media);
  ASSERT_TRUE(first.ok) << first.error.toStdString();
  const MediaImportResult second = importIntoMediaFolder(source, media);
  ASSERT_TRUE(second.ok) << second.error.toStdString();
  EXPECT_NE(first.copyPath, second.copyPath);
  // The number takes the place of one letter: 250 letters, "1" and ".wav" are again 255 bytes.
  EXPECT_EQ(QFileInfo(second.copyPath).fileName().toStdString(), std::string(kFenzMaxNameBytes - 5, 'n') + "1.wav");
}

// A copy that does not come out whole is refused, and the media folder is left as it was.
TEST(MediaImport, ASourceCutShortMeanwhileGivesNoCopy) {
  test::TempDir dir;
  const QString media = QString::fromStdString(dir.file("Media"));
  const std::string source = dir.file("take.wav");
  write(source, std::string((1 << 16) + 1, 'x'));
  MediaImportControl control;
  // The callback runs while the import is under way and cuts the 65,537-byte source to 10 bytes. A
  // further call would only set the same size again.
  control.copied = [&](uint64_t) { std::filesystem::resize_file(source, 10); };
  const MediaImportResult torn = importIntoMediaFolder(QString::fromStdString(source), media, control);
  EXPECT_FALSE(torn.ok);
  EXPECT_TRUE(torn.error.contains("changed while it was copied")) << torn.error.toStdString();
  // Without NoDotAndDotDot the entries "." and ".." would keep the list from being empty.
  EXPECT_TRUE(QDir(media).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).isEmpty());
}

// A hidden file's copy shows in the media list.
TEST(MediaImport, AHiddenFilesCopyIsNotHidden) {
  test::TempDir dir;
  const QString media = QString::fromStdString(dir.file("Media"));
  write(dir.file(".take.wav"), "RIFF");
  const MediaImportResult r = importIntoMediaFolder(QString::fromStdString(dir.file(".take.wav")), media);
  ASSERT_TRUE(r.ok) << r.error.toStdString();
  // The leading dot is dropped from the copy's name, because on Unix that dot is what hides a
  // file.
  EXPECT_EQ(r.copyPath, media + "/take.wav");
}

}  // namespace
