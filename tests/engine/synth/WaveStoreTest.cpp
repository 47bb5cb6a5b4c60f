// Loading the wave files at start-up, and wave tables pointing into the loaded memory.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

#include "common/RenderThread.h"
#include "engine/synth/BlockTestKit.h"
#include "engine/synth/waves/WaveStore.h"
#include "engine/synth/waves/WaveTable.h"

namespace {

namespace fs = std::filesystem;
using fenz::test::makePatternStore;
using fenz::test::patternValue;

// The opposite of the decoder: each float's bit pattern goes out lowest byte first by shifting, so
// the bytes come out the same whatever the host's byte order. 1.0f has the bits 0x3f800000 and
// becomes 00 00 80 3f. Any number of samples is accepted, which lets the tests build files that
// are too short or too long.
std::vector<unsigned char> encode(const std::vector<float>& samples) {
  std::vector<unsigned char> bytes;
  for (float f : samples) {
    uint32_t bits;
    std::memcpy(&bits, &f, sizeof bits);
    for (int b = 0; b < 4; ++b) bytes.push_back(static_cast<unsigned char>(bits >> (8 * b)));
  }
  return bytes;
}

// Mode "wb" truncates, so a test can replace one of the fixture's files with a shorter one. A
// failed ASSERT_ leaves only this helper, which must return void for that; the test is marked
// failed, but the caller runs on.
void writeBytes(const std::string& path, const std::vector<unsigned char>& bytes) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  ASSERT_NE(f, nullptr) << path;
  ASSERT_EQ(std::fwrite(bytes.data(), 1, bytes.size(), f), bytes.size());
  std::fclose(f);
}

// A folder of twenty valid wave files; wave i holds the constant i + 1.
class WaveFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the unique name over the X's, so this has to be a writable array and not a
    // pointer to a literal.
    char tmpl[] = "/tmp/fenz-waves-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir = tmpl;
    // Counting from 1 keeps wave 0 apart from silence, since a wave that failed to load reads as
    // 0.
    for (int i = 0; i < kWaveCount; ++i)
      writeBytes(waveFilePath(dir, i), encode(std::vector<float>(kWaveLength, static_cast<float>(i + 1))));
  }
  // GoogleTest also calls this after a failed assertion in the test body, so the folder goes away
  // either way.
  void TearDown() override { fs::remove_all(dir); }
  std::string dir;
};

// The bytes are spelled out here instead of coming from encode, so a byte-order mistake shared by
// encoder and decoder could not cancel out.
TEST(WaveFileDecode, ReadsLittleEndianFloats) {
  std::vector<unsigned char> bytes(kWaveFileBytes, 0);
  const unsigned char one[4] = {0x00, 0x00, 0x80, 0x3f};              // 1.0f
  const unsigned char minusTwoAndHalf[4] = {0x00, 0x00, 0x20, 0xc0};  // -2.5f
  std::memcpy(&bytes[0], one, 4);
  std::memcpy(&bytes[4 * (kWaveLength - 1)], minusTwoAndHalf, 4);
  // The 9.0f filling shows that zeros are really written: out[1] has to change from 9 to 0.
  std::vector<float> out(kWaveLength, 9.0f);
  EXPECT_EQ(decodeWaveFile(bytes.data(), bytes.size(), out.data()), "");
  EXPECT_EQ(out[0], 1.0f);
  EXPECT_EQ(out[1], 0.0f);
  EXPECT_EQ(out[kWaveLength - 1], -2.5f);
}

TEST(WaveFileDecode, RefusesShortOrNonFiniteDataAndLeavesTheOutputAlone) {
  struct Case {
    std::vector<unsigned char> bytes;
    const char* reason;
  };
  std::vector<unsigned char> nan = encode(std::vector<float>(kWaveLength, 0.5f));
  const float q = std::numeric_limits<float>::quiet_NaN();
  std::memcpy(&nan[4 * 5], &q, 4);
  std::vector<unsigned char> inf = encode(std::vector<float>(kWaveLength, 0.5f));
  const float i = -std::numeric_limits<float>::infinity();
  // The bad value sits in the very last sample, while out[0] must still be 7 afterwards. The
  // decoder therefore has to check the whole wave before it writes its first sample.
  std::memcpy(&inf[4 * 65471], &i, 4);
  const Case cases[] = {
      {{}, "holds 0 bytes, needs 261888"},
      {std::vector<unsigned char>(100), "holds 100 bytes, needs 261888"},
      {std::vector<unsigned char>(kWaveFileBytes - 1), "holds 261887 bytes, needs 261888"},
      {nan, "sample 5 is not a finite number"},
      {inf, "sample 65471 is not a finite number"},
  };
  for (const Case& c : cases) {
    std::vector<float> out(kWaveLength, 7.0f);
    EXPECT_EQ(decodeWaveFile(c.bytes.data(), c.bytes.size(), out.data()), c.reason);
    EXPECT_EQ(out[0], 7.0f);
    EXPECT_EQ(out[kWaveLength - 1], 7.0f);
  }
}

// The size is a minimum, not an exact match: three extra floats make 261,900 bytes, and the first
// 261,888 are used.
TEST(WaveFileDecode, IgnoresBytesAfterTheWave) {
  std::vector<unsigned char> bytes = encode(std::vector<float>(kWaveLength + 3, 0.25f));
  std::vector<float> out(kWaveLength);
  EXPECT_EQ(decodeWaveFile(bytes.data(), bytes.size(), out.data()), "");
  EXPECT_EQ(out[kWaveLength - 1], 0.25f);
}

TEST_F(WaveFolder, LoadsAllTwentyFiles) {
  WaveStore store;
  const WaveLoadResult r = store.loadFromDir(dir);
  EXPECT_TRUE(r.ok()) << r.message;
  for (int w = 0; w < kWaveCount; ++w) {
    EXPECT_EQ(store.wave(w)[0], static_cast<float>(w + 1));
    EXPECT_EQ(store.wave(w)[kWaveLength - 1], static_cast<float>(w + 1));
  }
}

// Loading does not stop at the first bad file. Both faults are counted and the message gathers one
// line for each, with the path in front of the reason; 1000 floats give the 4000 bytes reported
// for wave 12.
TEST_F(WaveFolder, AMissingOrShortFileIsAnErrorNamingTheFile) {
  fs::remove(waveFilePath(dir, 7));
  writeBytes(waveFilePath(dir, 12), encode(std::vector<float>(1000, 1.0f)));
  WaveStore store;
  const WaveLoadResult r = store.loadFromDir(dir);
  EXPECT_FALSE(r.ok());
  EXPECT_EQ(r.failed, 2);
  EXPECT_NE(r.message.find("wave file " + dir + "/wave_7.bin: cannot open: No such file or directory\n"),
            std::string::npos)
      << r.message;
  EXPECT_NE(r.message.find("wave file " + dir + "/wave_12.bin: holds 4000 bytes, needs 261888\n"), std::string::npos)
      << r.message;
  // The failed waves are silent; the rest are loaded.
  EXPECT_EQ(store.wave(7)[100], 0.0f);
  EXPECT_EQ(store.wave(12)[0], 0.0f);
  EXPECT_EQ(store.wave(8)[0], 9.0f);
}

// On a reload, a refused file must not silence the wave: wave 3 keeps its constant 3 + 1 = 4. The
// error from loadWave is the bare reason, without the path that loadFromDir puts before it.
TEST_F(WaveFolder, AFailedReloadKeepsTheWaveItHad) {
  WaveStore store;
  ASSERT_TRUE(store.loadFromDir(dir).ok());
  writeBytes(waveFilePath(dir, 3), encode(std::vector<float>(10, 1.0f)));
  std::string error;
  EXPECT_FALSE(store.loadWave(3, waveFilePath(dir, 3), &error));
  EXPECT_EQ(error, "holds 40 bytes, needs 261888");
  EXPECT_EQ(store.wave(3)[0], 4.0f);
}

// The path callback is a plain function that receives only an index, so the folder reaches it
// through this global. Set it before loading.
std::string gPathDir;
const char* pathOf(int i) {
  // Static, so that the returned pointer outlives the call. The next call overwrites it, so the
  // loader has to finish with one path before it asks for another.
  static std::string path;
  path = waveFilePath(gPathDir, i);
  return path.c_str();
}

TEST_F(WaveFolder, LoadsThroughAPathCallback) {
  gPathDir = dir;
  WaveStore store;
  EXPECT_TRUE(store.loadFromPaths(pathOf).ok());
  EXPECT_EQ(store.wave(19)[5], 20.0f);
  // A null callback is reported as a failure of all twenty waves.
  const WaveLoadResult none = store.loadFromPaths(nullptr);
  EXPECT_EQ(none.failed, kWaveCount);
}

TEST(WaveResourceDir, EnvironmentOverridesTheGivenFolder) {
  const char* saved = std::getenv("FENZ_RESOURCE_DIR");
  // Copied because a later setenv may overwrite or free what getenv pointed to; after this, saved
  // serves only as a null test.
  const std::string keep = saved ? saved : "";
  setenv("FENZ_RESOURCE_DIR", "/tmp/elsewhere", 1);
  EXPECT_EQ(waveResourceDir("/usr/share/fenzsynth"), "/tmp/elsewhere");
  // An empty variable counts as unset, so the given folder is used.
  setenv("FENZ_RESOURCE_DIR", "", 1);
  EXPECT_EQ(waveResourceDir("/usr/share/fenzsynth"), "/usr/share/fenzsynth");
  unsetenv("FENZ_RESOURCE_DIR");
  EXPECT_EQ(waveResourceDir("/usr/share/fenzsynth"), "/usr/share/fenzsynth");
  if (saved) setenv("FENZ_RESOURCE_DIR", keep.c_str(), 1);
  EXPECT_EQ(waveFilePath("/a/b/", 4), "/a/b/wave_4.bin");
  EXPECT_EQ(waveFilePath("/a/b", 19), "/a/b/wave_19.bin");
}

// Each level must start where the one before it ends: 0, 32768, 49152 and so on, up to 65408 for
// the last 64 samples. Until a wave is selected the index is -1.
TEST(WaveTable, LevelsFollowEachOtherWithoutAGap) {
  auto store = makePatternStore();
  WaveTable osc(store.get(), FZSubTableCount, FZSubTabLength);
  EXPECT_EQ(osc.getTotalLength(), 65472);
  EXPECT_EQ(osc.getWaveIdx(), -1);
  int expected = 0;
  for (int l = 0; l < FZSubTableCount; ++l) {
    EXPECT_EQ(osc.getLevelOffset(l), expected);
    EXPECT_EQ(osc.getTableLen(l), FZSubTabLength[l]);
    expected += FZSubTabLength[l];
  }
  WaveTable lfo(store.get(), 1, FZSubTabLength);
  EXPECT_EQ(lfo.getTotalLength(), 32768);
  EXPECT_EQ(lfo.getSubTableCount(), 1);
}

// Selecting a wave only points at the loaded memory: no allocation on the render thread, and the
// one-level table reads the first 32,768 floats of the same wave.
TEST(WaveTable, SelectingAWavePointsAtLoadedMemory) {
  auto store = makePatternStore();
  WaveTable osc(store.get(), FZSubTableCount, FZSubTabLength);
  WaveTable lfo(store.get(), 1, FZSubTabLength);
  {
    // The store and the tables are built before this scope opens, since building them allocates
    // and selecting must not.
    fenz::RenderScope render;
    osc.selectWave(5);
    lfo.selectWave(5);
    EXPECT_EQ(osc.getTable(0), store->wave(5));
    // 65408 is 65472 - 64, the start of the last level.
    EXPECT_EQ(osc.getTable(9), store->wave(5) + 65408);
    EXPECT_EQ(osc.getTable(4)[0], patternValue(5, 4));
    EXPECT_EQ(lfo.getTable(0), store->wave(5));
    osc.selectWave(5);  // resident: nothing changes
    EXPECT_EQ(osc.getWaveIdx(), 5);
    osc.selectWave(19);
    EXPECT_EQ(osc.getTable(3)[0], patternValue(19, 3));
  }
}

}  // namespace
