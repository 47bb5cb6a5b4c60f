// What the headless renderer makes of its inputs: lengths past the limit, the sound record of a
// take in both its forms, damaged banks and resources. Each input is a small file that shows it.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "host/render/HeadlessRender.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;
using fenz::HeadlessRenderFailure;
using fenz::test::TempDir;

std::string fixture(const std::string& name) {
  return std::string(FENZ_FIXTURE_DIR) + "/render/" + name;
}

fenz::HeadlessRenderOptions optionsFor(const std::string& midi) {
  fenz::HeadlessRenderOptions o;
  o.midiPath = midi;
  o.resourceDir = FENZ_RESOURCE_DIR;
  o.tailSeconds = 0.1;
  return o;
}

// Counts what arrives and stops the render after a number of blocks.
class CountingSink final : public fenz::RenderSink {
 public:
  explicit CountingSink(int stopAfter) : stopAfter_(stopAfter) {}
  std::string begin(int64_t frames) override {
    announced = frames;
    return {};
  }
  std::string write(const int16_t*, size_t frames) override {
    largest = std::max(largest, frames);
    received += static_cast<int64_t>(frames);
    return ++blocks >= stopAfter_ ? "stopped by the test" : "";
  }
  int64_t announced = -1, received = 0;
  size_t largest = 0;
  int blocks = 0;

 private:
  int stopAfter_;
};

// The resources and the system's temporary folder of a test; FENZ_RESOURCE_DIR (which the rack
// prefers to the folder it is given) is lifted for its duration.
class RenderInputs : public ::testing::Test {
 protected:
  void SetUp() override {
    if (const char* r = std::getenv("FENZ_RESOURCE_DIR")) savedResources_ = r;
    if (const char* t = std::getenv("TMPDIR")) savedTmp_ = t;
    unsetenv("FENZ_RESOURCE_DIR");
    fs::create_directory(tmp());
    setenv("TMPDIR", tmp().c_str(), 1);
  }
  void TearDown() override {
    // Nothing of a render, finished or failed, stays in the temporary folder.
    EXPECT_TRUE(fs::is_empty(tmp()));
    if (savedResources_) setenv("FENZ_RESOURCE_DIR", savedResources_->c_str(), 1);
    if (savedTmp_)
      setenv("TMPDIR", savedTmp_->c_str(), 1);
    else
      unsetenv("TMPDIR");
  }
  std::string tmp() const { return dir.file("tmp"); }

  // A copy of the resources with one file changed by `change`.
  std::string resourcesWith(void (*change)(const std::string& folder)) const {
    const std::string copy = dir.file("resources");
    fs::copy(FENZ_RESOURCE_DIR, copy, fs::copy_options::recursive);
    change(copy);
    return copy;
  }

  TempDir dir;

 private:
  std::optional<std::string> savedResources_, savedTmp_;
};

// A 43-byte file asking for 5 * 10^11 frames, and a 10-hour one, are refused in one line before
// anything renders; with the limit raised the 10-hour render streams in blocks of the output's
// size, holding none of what it rendered.
TEST_F(RenderInputs, ARenderPastTheLimitIsRefusedBeforeItStarts) {
  for (const char* name : {"long_note.mid", "ten_hours.mid"}) {
    CountingSink sink(1);
    const fenz::HeadlessRenderOutcome out = fenz::renderMidiFile(optionsFor(fixture(name)), sink);
    EXPECT_FALSE(out.result) << name;
    EXPECT_EQ(out.failure, HeadlessRenderFailure::TooLong) << name;
    EXPECT_NE(out.error.find("longer than the limit of 4:00:00"), std::string::npos) << out.error;
    EXPECT_EQ(out.error.find('\n'), std::string::npos) << out.error;
    EXPECT_EQ(sink.announced, -1) << "the sink was started";
  }
  EXPECT_EQ(fs::file_size(fixture("long_note.mid")), 43u);

  fenz::HeadlessRenderOptions o = optionsFor(fixture("ten_hours.mid"));
  o.maxSeconds = 11 * 3600.0;
  o.bufferFrames = {4096, 1000};
  CountingSink sink(200);
  const fenz::HeadlessRenderOutcome out = fenz::renderMidiFile(o, sink);
  EXPECT_EQ(out.failure, HeadlessRenderFailure::Output);
  EXPECT_EQ(out.error, "stopped by the test");
  EXPECT_GT(sink.announced, int64_t{44100} * 36000);
  EXPECT_EQ(sink.blocks, 200);
  EXPECT_EQ(sink.largest, 4096u);
  EXPECT_EQ(sink.received, 100 * (4096 + 1000));
}

// A take's sound plays from its record, encoded as takes carry it or as the plain program text of
// older files; a name is handed on as it is (the printer escapes it).
TEST_F(RenderInputs, TheSoundRecordOfATakePlays) {
  struct Case {
    const char* file;
    std::string name;
  };
  const Case cases[] = {{"take_encoded_sound.mid", "Take Sound"},
                        {"take_plain_sound.mid", "Plain Sound"},
                        {"take_escape_name.mid", "\x1B]0;owned\x07\x1B[2J\x1B[HPad"}};
  for (const Case& c : cases) {
    const fenz::HeadlessRenderOutcome out = fenz::renderMidiFile(optionsFor(fixture(c.file)));
    ASSERT_TRUE(out.result) << c.file << ": " << out.error;
    EXPECT_EQ(out.result->soundSource, "MIDI file") << c.file;
    EXPECT_EQ(out.result->programName, c.name) << c.file;
    EXPECT_TRUE(out.result->warnings.empty()) << c.file << ": " << out.result->warnings.front();
    int peak = 0;
    for (int16_t s : out.result->samples) peak = std::max(peak, std::abs(static_cast<int>(s)));
    EXPECT_GT(peak, 1000) << c.file << " is silent";
  }
}

// A bank named on purpose that holds no program is an error naming it, never the factory bank.
TEST_F(RenderInputs, ANamedBankWithoutAProgramIsAnError) {
  const std::string nulls(1 << 20, '\0');
  std::string noise;
  for (int i = 0; i < 4096; ++i) noise += static_cast<char>((i * 7919 + 13) % 251);
  const std::pair<const char*, std::string> banks[] = {{"text.txt", "a line of text\n"},
                                                       {"noise.bin", noise},
                                                       {"empty", ""},
                                                       {"nulls.bin", nulls},
                                                       {"header-only", "FenzSynth\t2.6\nNumPrograms\t0\n"}};
  for (const auto& [name, bytes] : banks) {
    const std::string path = dir.file(name);
    std::ofstream(path, std::ios::binary) << bytes;
    fenz::HeadlessRenderOptions o = optionsFor(fixture("take_plain_sound.mid"));
    o.bankPath = path;
    const fenz::HeadlessRenderOutcome out = fenz::renderMidiFile(o);
    EXPECT_FALSE(out.result) << name;
    EXPECT_EQ(out.failure, HeadlessRenderFailure::Input) << name;
    EXPECT_NE(out.error.find("the bank file " + path), std::string::npos) << out.error;
  }
}

// A short or missing wave file, or a missing factory bank, is an error naming the file, never a
// render of silence or of default programs.
TEST_F(RenderInputs, DamagedResourcesAreErrorsNamingTheFile) {
  struct Case {
    void (*change)(const std::string& folder);
    std::string named;
  };
  const Case cases[] = {
      {[](const std::string& f) { fs::resize_file(f + "/wave_0.bin", 1000); }, "wave_0.bin"},
      {[](const std::string& f) { fs::remove(f + "/wave_7.bin"); }, "wave_7.bin"},
      {[](const std::string& f) { fs::remove(f + "/DefaultBank0"); }, "no factory bank at "},
  };
  for (const Case& c : cases) {
    const std::string resources = resourcesWith(c.change);
    fenz::HeadlessRenderOptions o = optionsFor(fixture("take_plain_sound.mid"));
    o.resourceDir = resources;
    o.program = 3;
    const fenz::HeadlessRenderOutcome out = fenz::renderMidiFile(o);
    EXPECT_FALSE(out.result) << c.named;
    EXPECT_EQ(out.failure, HeadlessRenderFailure::Input) << c.named;
    EXPECT_NE(out.error.find(c.named), std::string::npos) << out.error;
    EXPECT_NE(out.error.find(resources), std::string::npos) << out.error;
    fs::remove_all(resources);
  }
}

// A damaged MIDI file is one line naming the file and what the reader found.
TEST_F(RenderInputs, ADamagedMidiFileIsOneLineWithTheReason) {
  const std::string path = dir.file("junk.mid");
  std::ofstream(path) << "this is no MIDI file";
  testing::internal::CaptureStderr();
  const fenz::HeadlessRenderOutcome out = fenz::renderMidiFile(optionsFor(path));
  const std::string printed = testing::internal::GetCapturedStderr();
  EXPECT_EQ(out.error, "cannot read the MIDI file " + path + ": wrong midi file header");
  EXPECT_EQ(printed.find("Sequencer::readMIDI"), std::string::npos) << printed;
}

}  // namespace
