// The sound record of a take, in both the forms files carry it.

#include <gtest/gtest.h>

#include <string>

#include "common/PatchCodec.h"
#include "host/sequencer/SoundRecord.h"

namespace {

// Takes one program text through both forms a record may have, then feeds the reader inputs that
// fit neither and expects it to return nothing for each.
const std::string kProgram =
    "FenzSynth\t2.6\nNumPrograms\t1\nNumParamGroups\t3\nParamCount\t1\nParamCount\t1\nParamCount\t1\n"
    "ProgramName\tTake Sound\nParamGroupName\tFZSynthParamGroup\nSynthVolume\t0.5\n";

TEST(SoundRecord, ReadsTheEncodedFormAndTheOlderPlainText) {
  const std::optional<std::string> record = soundRecordFromProgramText(kProgram);
  ASSERT_TRUE(record);
  // The alphabet ends in + and - and leaves out /, = and line breaks, so a record is one unbroken
  // token without padding.
  EXPECT_EQ(record->find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+-"),
            std::string::npos);
  EXPECT_EQ(programTextFromSoundRecord(*record), kProgram);
  EXPECT_EQ(programTextFromSoundRecord(*record + "\n"), kProgram);  // as a text editor leaves it
  EXPECT_EQ(programTextFromSoundRecord(kProgram), kProgram);        // a file from before the encoded form
}

TEST(SoundRecord, WhatIsNeitherFormIsNoSound) {
  // One byte past kMaxUncompressedBytes, yet a run of one letter packs into a short record, so the
  // record's own length does not show how much it unpacks to.
  const std::string big(kMaxUncompressedBytes + 1, 'x');
  const std::optional<std::string> bomb = compressBytesToBase64(big.data(), big.size());
  ASSERT_TRUE(bomb);
  const std::optional<std::string> other = compressStrToBase64("a text, but no program");
  ASSERT_TRUE(other);
  for (const std::string& record : {std::string(), std::string("eJzLSM3JyQcA-+"), std::string("not a sound"), *bomb,
                                    *other, std::string("FenzSynth 2.6")})
    EXPECT_FALSE(programTextFromSoundRecord(record)) << record.substr(0, 40);
}

}  // namespace
