// Programs through the rack: the coding text (exact header, every factory program round trip,
// damaged texts), naming and saving into the bank, the A/B compare, and the default bank file.

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "common/PatchCodec.h"
#include "engine/bank/BankFile.h"
#include "engine/perform/ArpParams.h"
#include "engine/synth/voice/FZSynthParams.h"
#include "host/rack/RackTestKit.h"

namespace fenz::test {
namespace {

namespace fs = std::filesystem;

// Binary mode keeps the bytes as they are, so two files can be compared exactly. A file that
// cannot be opened reads as an empty string.
std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

void writeFile(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

std::string factoryBankPath() {
  return resourceDir() + "/DefaultBank0";
}

// The factory bank as the synthesizer's bank holds it after loading.
std::vector<std::string> factoryProgramTexts() {
  RackRig rig;
  // EXPECT and not ASSERT: a failing ASSERT returns without a value, which does not compile in a
  // function that returns a vector.
  EXPECT_EQ(rig.synth().getBank()->load(factoryBankPath().c_str(), 0), 224);
  std::vector<std::string> texts;
  for (int n = 0; n < 224; ++n) texts.push_back(rig.rack.getProgramCoding(n, 0));
  return texts;
}

// ---------------------------------------------------------------- coding text

TEST(RackCoding, TheTextBeginsWithTheBankHeaderAndOneProgram) {
  RackRig rig;
  rig.edit().setName("Warm Pad");
  const std::string text = rig.rack.getCodingInstrument(0);
  // The header describes a whole bank, with 224 programs and one ParamCount line for each of the
  // three groups (73, 16 and 11), although a single program follows it.
  const std::string head =
      "FenzSynth\t2.6\nNumPrograms\t224\nNumParamGroups\t3\nParamCount\t73\nParamCount\t16\nParamCount\t11\n"
      "ProgramName\tWarm Pad\nParamGroupName\tFZSynthParamGroup\n";
  EXPECT_EQ(text.substr(0, head.size()), head);
  // One program only: a single name line.
  EXPECT_EQ(text.find("ProgramName", head.size()), std::string::npos);
}

TEST(RackCoding, EveryFactoryProgramRoundTrips) {
  // The texts come from another rig whose bank was loaded. The bank of this rig is not, so its
  // stored program 0 must still be named "default" after 224 texts went through the edited sound.
  const std::vector<std::string> texts = factoryProgramTexts();
  RackRig rig;
  for (int n = 0; n < 224; ++n) {
    SCOPED_TRACE(testing::Message() << "program " << n);
    ASSERT_EQ(rig.rack.setProgramCoding(texts[static_cast<size_t>(n)], 0), ProgramCodingStatus::kLoaded);
    ASSERT_EQ(rig.rack.getCodingInstrument(0), texts[static_cast<size_t>(n)]);
  }
  // The stored programs, the current index and the edited flag stay as they were.
  EXPECT_STREQ(rig.synth().getBank()->program(0).getName(), "default");
  EXPECT_EQ(rig.synth().programIndex, 0);
  EXPECT_FALSE(rig.rack.isInEditForInstrument(0));
}

std::string damaged(const std::string& text, size_t cutAt) {
  return text.substr(0, cutAt);
}

TEST(RackCoding, ADamagedTextLeavesTheSoundUntouched) {
  RackRig rig;
  // The text is copied out of the temporary vector; a reference into it would dangle after this
  // statement.
  const std::string good = factoryProgramTexts()[4];
  ASSERT_EQ(rig.rack.setProgramCoding(good, 0), ProgramCodingStatus::kLoaded);
  // The edit makes the sound differ from the text it came from and sets the edited flag. A refused
  // text that still fell back to the last loaded sound, or cleared the flag, would therefore show.
  rig.rack.setParamIdx(fzsynth::kSynthVolume, 0, 0.123f, 0);  // an edit of the loaded sound
  const std::string sound = rig.rack.getCodingInstrument(0);
  unsigned char keptKeys[AudioRack::kKeyMapKeys];
  rig.rack.getLastEditsKeyMap(keptKeys, kArpOn, 2, 0);

  const size_t program = good.find("ProgramName");
  std::string wrongBlob = good;
  const size_t dataLine = wrongBlob.find("#data#");
  ASSERT_NE(dataLine, std::string::npos);
  // The inner find gives the end of the line with "#data#", the outer one the first tab on the
  // line after it. The blob starts behind that tab and runs to the end of its line.
  const size_t blobStart = wrongBlob.find('\t', wrongBlob.find('\n', dataLine)) + 1;
  const unsigned char four[4] = {1, 2, 3, 4};
  // The encoding itself is valid, so what is wrong with this text is the size of its data and
  // nothing else.
  const std::string shortBlob = compressBytesToBase64(four, sizeof four).value();  // 4 bytes, not 16
  wrongBlob.replace(blobStart, wrongBlob.find('\n', blobStart) - blobStart, shortBlob);
  // The faults sit at different depths, from no header at all to a last group cut short. Much of
  // the longer texts reads well, so the rack has to find the fault before it changes the sound, or
  // undo the change.
  const std::string texts[] = {
      "",
      "not a program at all",
      "FenzSynth\t2.6\n",               // header cut short
      damaged(good, program),           // header without a program
      damaged(good, program + 40),      // program cut inside its first group
      damaged(good, good.size() - 30),  // last group cut short
      "FenzSynth\t2.6\nNumPrograms\tmany\n" + good.substr(good.find("NumParamGroups")),
      wrongBlob,
  };
  for (const std::string& t : texts) {
    SCOPED_TRACE(testing::Message() << "text of " << t.size() << " bytes");
    EXPECT_EQ(rig.rack.setProgramCoding(t, 0), ProgramCodingStatus::kUnreadable);
    EXPECT_EQ(rig.rack.getCodingInstrument(0), sound);
    EXPECT_TRUE(rig.rack.isInEditForInstrument(0));
    unsigned char keys[AudioRack::kKeyMapKeys];
    rig.rack.getLastEditsKeyMap(keys, kArpOn, 2, 0);
    EXPECT_EQ(std::memcmp(keys, keptKeys, sizeof keys), 0);
  }
  EXPECT_EQ(rig.rack.setProgramCoding(good, 7), ProgramCodingStatus::kNoInstrument);
}

TEST(RackCoding, ParametersTheTextDoesNotNameTakeTheirDefaults) {
  RackRig rig;
  // The parameters are moved to 0.99 first, so that a value left over from the old sound shows up
  // against its default.
  for (int p = 0; p < fzsynth::kNumParams; ++p) rig.param(0, p).value = 0.99f;
  const std::string text =
      "FenzSynth\t2.6\nNumPrograms\t224\nNumParamGroups\t1\nParamCount\t2\n"
      "ProgramName\tTwo Knobs\nParamGroupName\tFZSynthParamGroup\nSynthVolume\t0.25\nNoSuchKnob\t0.5\n";
  // The text declares one group of two parameters and names one that does not exist. Neither the
  // smaller counts nor the unknown name makes it unreadable; the name is passed over.
  ASSERT_EQ(rig.rack.setProgramCoding(text, 0), ProgramCodingStatus::kLoaded);
  EXPECT_STREQ(rig.edit().getName(), "Two Knobs");
  EXPECT_FLOAT_EQ(rig.param(0, fzsynth::kSynthVolume).value, 0.25f);
  for (int p = 0; p < fzsynth::kNumParams; ++p) {
    if (p == fzsynth::kSynthVolume) continue;
    EXPECT_FLOAT_EQ(rig.param(0, p).value, rig.param(0, p).defaultValue) << p;
  }
}

TEST(RackCoding, ALoadedSoundIsTheKeptSoundOfTheCompare) {
  RackRig rig;
  const std::vector<std::string> texts = factoryProgramTexts();
  ASSERT_EQ(rig.rack.setProgramCoding(texts[9], 0), ProgramCodingStatus::kLoaded);
  // Loading the text also makes it the kept sound, without a call of keepEditsForInstrument.
  // Selecting program 0 replaces the edited sound, so text 9 has to come back through the restore.
  rig.rack.selectProgram(0, 0);
  rig.rack.restoreEditsForInstrument(0);
  EXPECT_EQ(rig.rack.getCodingInstrument(0), texts[9]);
}

// ---------------------------------------------------------------- programs and the compare

TEST(RackPrograms, SaveEditsToBankStoresTheSoundAndItsName) {
  RackRig rig;
  rig.rack.setParamIdx(fzsynth::kSynthVolume, 0, 0.31f, 0);
  const std::string name130(130, 'n');
  rig.rack.saveEditsToBank(40, name130, 0);
  EXPECT_EQ(rig.rack.getProgramTitle(40, 0), std::string(120, 'n'));
  EXPECT_FALSE(rig.rack.isInEditForInstrument(0));
  EXPECT_FLOAT_EQ(rig.synth().getBank()->program(40).group(0).param(fzsynth::kSynthVolume).value, 0.31f);

  // A name is cut before a character that does not fit whole.
  std::string utf8(119, 'a');
  // After 119 letters one byte of the 120 is free and the "é" needs two, so it is dropped whole.
  // The "z" goes with it, although it would fit on its own.
  utf8 += "\xC3\xA9z";  // "é" would take bytes 120 and 121
  rig.rack.saveEditsToBank(41, utf8, 0);
  EXPECT_EQ(rig.rack.getProgramTitle(41, 0), std::string(119, 'a'));

  rig.rack.selectProgram(40, 0);
  EXPECT_FLOAT_EQ(rig.rack.getParamIdx(fzsynth::kSynthVolume, 0, 0), 0.31f);
  EXPECT_EQ(rig.synth().programIndex, 40);
}

TEST(RackPrograms, CompareRestoresTheSoundKeptForThisSound) {
  RackRig rig;
  AudioBank& bank = *rig.synth().getBank();
  bank.program(1).group(0).param(fzsynth::kSynthVolume).value = 0.1f;
  bank.program(2).group(0).param(fzsynth::kSynthVolume).value = 0.2f;

  // Program 1, edited, compared with its stored version and back.
  rig.rack.selectProgram(1, 0);
  rig.rack.setParamIdx(fzsynth::kSynthVolume, 0, 0.77f, 0);
  // Keeping comes before selecting, because selecting overwrites the edited sound that is to be
  // kept.
  rig.rack.keepEditsForInstrument(0);
  rig.rack.selectProgram(1, 0);
  EXPECT_FLOAT_EQ(rig.rack.getParamIdx(fzsynth::kSynthVolume, 0, 0), 0.1f);
  rig.rack.restoreEditsForInstrument(0);
  EXPECT_FLOAT_EQ(rig.rack.getParamIdx(fzsynth::kSynthVolume, 0, 0), 0.77f);

  // Program 2, not edited: the compare gives back program 2, never program 1's edits.
  rig.rack.selectProgram(2, 0);
  // The last sound kept was program 1 with 0.77. Keeping has to work for an unedited program too,
  // or the restore could bring that 0.77 into program 2.
  rig.rack.keepEditsForInstrument(0);
  rig.rack.selectProgram(2, 0);
  rig.rack.restoreEditsForInstrument(0);
  EXPECT_FLOAT_EQ(rig.rack.getParamIdx(fzsynth::kSynthVolume, 0, 0), 0.2f);
}

TEST(RackPrograms, RestoreWithoutAKeptSoundDoesNothing) {
  RackRig rig;
  // The compare program exists before anything is kept, so its content alone does not tell whether
  // there is a sound to restore. If the restore used it here, the volume would become 0.66.
  rig.synth().getCompareProgram()->group(0).param(fzsynth::kSynthVolume).value = 0.66f;  // stale
  rig.rack.setParamIdx(fzsynth::kSynthVolume, 0, 0.4f, 0);
  rig.rack.restoreEditsForInstrument(0);
  EXPECT_FLOAT_EQ(rig.rack.getParamIdx(fzsynth::kSynthVolume, 0, 0), 0.4f);
}

TEST(RackPrograms, KeyMapsReadTheLatchedKeysBlob) {
  RackRig rig;
  AudioParam& latch = rig.synth().getBank()->program(3).group(2).param(kArpOn);
  ASSERT_EQ(latch.getDataLen(), 16);
  // The 16 bytes are 128 bits, one for each key: bit b of word w stands for key 32 * w + b. Bit 31
  // of word 2 is key 95 and bit 0 of word 3 is key 96, neighbours across a word boundary.
  const uint32_t words[4] = {1u << 5, 0, 1u << 31, 1u};  // keys 5, 95 and 96
  std::memcpy(latch.getData(), words, sizeof words);
  unsigned char keys[AudioRack::kKeyMapKeys];
  rig.rack.getKeyMap(keys, kArpOn, 2, 3, 0);
  for (int k = 0; k < 128; ++k) EXPECT_EQ(keys[k], (k == 5 || k == 95 || k == 96) ? 1 : 0) << k;

  rig.rack.selectProgram(3, 0);
  rig.rack.keepEditsForInstrument(0);
  rig.rack.getLastEditsKeyMap(keys, kArpOn, 2, 0);
  EXPECT_EQ(keys[95], 1);
  // The buffer still has key 95 set from the call before, so this also shows that old entries are
  // cleared when the parameter has no data.
  rig.rack.getKeyMap(keys, kArpBpm, 2, 3, 0);  // no blob: no keys
  for (unsigned char k : keys) EXPECT_EQ(k, 0);
}

// ---------------------------------------------------------------- the default bank

TEST(RackDefaultBank, FirstLaunchCopiesTheFactoryBank) {
  RackRig rig;
  TempDir folder;
  rig.rack.loadDefaultBank(0, folder.path());
  const std::string user = folder.file("DefaultBank0");
  ASSERT_TRUE(fs::exists(user));
  EXPECT_EQ(readFile(user), readFile(factoryBankPath()));
  EXPECT_EQ(rig.rack.getProgramCoding(17, 0), factoryProgramTexts()[17]);
  EXPECT_EQ(rig.rack.defaultBankPathForInstrument(0), factoryBankPath());
  EXPECT_EQ(rig.rack.defaultBankPathForInstrument(1), std::nullopt);
}

TEST(RackDefaultBank, AShortUserFileTakesTheRestFromTheFactoryBank) {
  TempDir folder;
  {
    // A user bank of 200 programs, each named after its slot.
    RackRig rig;
    AudioBank user(200, *rig.synth().getProgram());
    for (int n = 0; n < 200; ++n) {
      user.program(n).setName(("User " + std::to_string(n)).c_str());
      user.program(n).group(0).param(fzsynth::kSynthVolume).value = 0.5f;
    }
    ASSERT_TRUE(user.save(folder.file("DefaultBank0").c_str()));
  }
  RackRig rig;
  rig.rack.loadDefaultBank(0, folder.path());
  const std::vector<std::string> factory = factoryProgramTexts();
  for (int n = 0; n < 200; ++n) ASSERT_EQ(rig.rack.getProgramTitle(n, 0), "User " + std::to_string(n));
  // Slots 200 to 223 lie past the end of the user's file and take the factory programs of the same
  // numbers, not the first 24.
  for (int n = 200; n < 224; ++n) EXPECT_EQ(rig.rack.getProgramCoding(n, 0), factory[static_cast<size_t>(n)]) << n;
  EXPECT_NE(rig.rack.getProgramCoding(199, 0), factory[199]);
}

TEST(RackDefaultBank, SaveWritesTheWholeBankThroughARename) {
  TempDir folder;
  {
    RackRig rig;
    rig.rack.loadDefaultBank(0, folder.path());
    rig.rack.setParamIdx(fzsynth::kSynthVolume, 0, 0.42f, 0);
    rig.rack.saveEditsToBank(100, "Saved Sound", 0);
    ASSERT_TRUE(rig.rack.saveDefaultBank(0, folder.path()));
  }
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(folder.path())) names.push_back(e.path().filename().string());
  EXPECT_EQ(names, std::vector<std::string>{"DefaultBank0"});  // no temporary file left

  RackRig rig;
  rig.rack.loadDefaultBank(0, folder.path());
  EXPECT_EQ(rig.rack.getProgramTitle(100, 0), "Saved Sound");
  rig.rack.selectProgram(100, 0);
  EXPECT_FLOAT_EQ(rig.rack.getParamIdx(fzsynth::kSynthVolume, 0, 0), 0.42f);

  // A save that cannot be written fails and leaves nothing behind.
  const std::string notAFolder = folder.file("DefaultBank0");
  EXPECT_FALSE(rig.rack.saveDefaultBank(0, notAFolder));
  EXPECT_EQ(rig.rack.getProgramTitle(100, 0), "Saved Sound");
}

TEST(RackDefaultBank, AnUnreadableUserFileIsKeptAsideAndTheFactoryBankLoads) {
  TempDir folder;
  // The file exists but holds no bank. Its text must survive under the second name, so that
  // loading the factory bank does not cost the user the old content.
  writeFile(folder.file("DefaultBank0"), "this is no bank\n");
  RackRig rig;
  rig.rack.loadDefaultBank(0, folder.path());
  EXPECT_EQ(rig.rack.getProgramCoding(3, 0), factoryProgramTexts()[3]);
  EXPECT_EQ(readFile(folder.file("DefaultBank0.unreadable")), "this is no bank\n");
}

}  // namespace
}  // namespace fenz::test
