/*
 * Checks the two ways a file comes into the application. A patch file is read back to its program
 * text or to a failure with a message for the user, and a media file is copied into the media
 * folder without replacing what is there. Each test works on real files in a temporary folder of
 * its own.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <filesystem>
#include <fstream>

#include "app/url/MediaImport.h"
#include "app/url/PatchFile.h"
#include "common/PatchCodec.h"
#include "support/TempDir.h"

namespace {

using namespace fenz;

void write(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

TEST(PatchFile, APatchFileGivesItsProgramTextOrSaysWhyNot) {
  test::TempDir dir;
  const std::string program = "FenzSynth\t2.6\nProgramName\tWarm Pad\n";
  // The line feed after the encoded text is not part of the program, and the reader has to accept
  // it.
  write(dir.file("good.fenz"), *compressStrToBase64(program.c_str()) + "\n");
  write(dir.file("damaged.fenz"), "not a sound");
  write(dir.file("empty.fenz"), "");
  // One byte over the limit, the smallest size that must be refused.
  write(dir.file("huge.fenz"), std::string(kMaxPatchFileBytes + 1, 'A'));
  std::filesystem::create_directory(dir.file("folder.fenz"));

  const PatchText good = readPatchFile(QString::fromStdString(dir.file("good.fenz")));
  ASSERT_TRUE(good.text);
  EXPECT_EQ(*good.text, program);

  // An empty file can be read but holds no encoding, so it counts as not encoded; a folder and a
  // missing file both count as unreadable.
  struct Case {
    const char* name;
    PatchFailure failure;
  } cases[] = {{"damaged.fenz", PatchFailure::kNotEncoded},
               {"empty.fenz", PatchFailure::kNotEncoded},
               {"huge.fenz", PatchFailure::kTooLarge},
               {"folder.fenz", PatchFailure::kUnreadable},
               {"missing.fenz", PatchFailure::kUnreadable}};
  for (const Case& c : cases) {
    const PatchText t = readPatchFile(QString::fromStdString(dir.file(c.name)));
    EXPECT_FALSE(t.text) << c.name;
    EXPECT_EQ(t.failure, c.failure) << c.name;
    const QString message = patchFailureMessage(t.failure, c.name, t.detail);
    EXPECT_TRUE(message.contains(c.name)) << message.toStdString();
    EXPECT_TRUE(message.endsWith("The sound is unchanged.")) << message.toStdString();
  }
  EXPECT_EQ(failureOf(ProgramCodingStatus::kLoaded), PatchFailure::kNone);
  EXPECT_EQ(failureOf(ProgramCodingStatus::kUnreadable), PatchFailure::kNotAProgram);
  // With no file name the message speaks of a link instead.
  EXPECT_TRUE(patchFailureMessage(PatchFailure::kNotAProgram, "").startsWith("The sound link"));
}

TEST(MediaImport, ACopyTakesTheNextFreeNameAndTheOriginalStays) {
  test::TempDir dir;
  // The test does not make this folder itself; the first import has to cope with that.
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
  // Hidden files are listed too, so a leftover temporary file with a leading dot would raise the
  // count above the two copies.
  EXPECT_EQ(QDir(media).entryList(QDir::Files | QDir::Hidden).size(), 2) << "no temporary file is left";

  const MediaImportResult missing = importIntoMediaFolder(QString::fromStdString(dir.file("gone.wav")), media);
  EXPECT_FALSE(missing.ok);
  EXPECT_FALSE(missing.error.isEmpty());
}

}  // namespace
