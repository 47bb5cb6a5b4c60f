// What the headless renderer makes of its inputs: lengths past the limit, the sound record of a
// take in both its forms, files of several tracks, damaged banks and resources, damaged MIDI
// files. Each input is a small file that shows it.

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

// A damaged MIDI file is one line naming the file and saying in plain words what is wrong.
TEST_F(RenderInputs, ADamagedMidiFileIsOneLineWithTheReason) {
  const std::string header("MThd\0\0\0\x06\0\0\0\x01\x03\xC0", 14);
  const std::pair<std::string, std::string> cases[] = {
      {"this is no MIDI file", "is not a MIDI file"},
      {std::string("MThd\0\0", 6), "ends inside its header"},
      {header + std::string("MTrk\0\0\0\x10\0\x90\x3C", 11), "ends inside a track"},
      {header + std::string("MTrk\0\0\0\x04\0\x3C\x64\0", 12),
       "is damaged (a track has data before its first status byte)"},
  };
  for (const auto& [bytes, reason] : cases) {
    const std::string path = dir.file("junk.mid");
    std::ofstream(path, std::ios::binary) << bytes;
    testing::internal::CaptureStderr();
    const fenz::HeadlessRenderOutcome out = fenz::renderMidiFile(optionsFor(path));
    const std::string printed = testing::internal::GetCapturedStderr();
    EXPECT_EQ(out.failure, HeadlessRenderFailure::Input) << reason;
    EXPECT_EQ(out.error, path + " " + reason);
    EXPECT_EQ(printed.find("Sequencer::readMIDI"), std::string::npos) << printed;
  }
}

// The peak of the render between two times, in seconds.
int peakBetween(const std::vector<int16_t>& samples, double from, double to) {
  int peak = 0;
  const size_t end = std::min(samples.size(), static_cast<size_t>(to * 44100) * 2);
  for (size_t i = static_cast<size_t>(from * 44100) * 2; i < end; ++i)
    peak = std::max(peak, std::abs(static_cast<int>(samples[i])));
  return peak;
}

// Every track of a file plays, whichever holds the tempo: a format-1 file whose first track holds
// only the tempo, and one with a part on each of two channels, sound in full.
TEST_F(RenderInputs, EveryTrackOfTheFilePlays) {
  fenz::HeadlessRenderOutcome out = fenz::renderMidiFile(optionsFor(fixture("tempo_track_first.mid")));
  ASSERT_TRUE(out.result) << out.error;
  EXPECT_EQ(out.result->trackCount, 2);
  EXPECT_EQ(out.result->notes, 1);
  EXPECT_GT(peakBetween(out.result->samples, 0.0, 0.25), 1000) << "the note after the tempo track is silent";

  out = fenz::renderMidiFile(optionsFor(fixture("two_channels.mid")));
  ASSERT_TRUE(out.result) << out.error;
  EXPECT_EQ(out.result->notes, 2);
  EXPECT_GT(peakBetween(out.result->samples, 0.0, 0.25), 1000) << "channel 1 is silent";
  EXPECT_GT(peakBetween(out.result->samples, 2.0, 2.25), 1000) << "channel 2 is silent";
  EXPECT_EQ(peakBetween(out.result->samples, 1.5, 2.0), 0) << "the notes are not where the file puts them";
}

// Two tracks on one key each hold their own note: the first track's release does not end the
// second's, and neither is refused as a second press of a held key.
TEST_F(RenderInputs, TwoTracksOnOneKeyHoldTheirOwnNotes) {
  const fenz::HeadlessRenderOutcome out = fenz::renderMidiFile(optionsFor(fixture("one_key_two_tracks.mid")));
  ASSERT_TRUE(out.result) << out.error;
  const int bothHeld = peakBetween(out.result->samples, 0.6, 0.9);
  const int secondHeld = peakBetween(out.result->samples, 1.2, 1.45);
  EXPECT_GT(bothHeld, 1000);
  EXPECT_GT(secondHeld, bothHeld / 4) << "the second track's note ended with the first's";
  EXPECT_TRUE(out.result->diagnostics.empty()) << out.result->diagnostics.front();
}

// --track plays one track; a track the file lacks is an error naming the file and its tracks.
TEST_F(RenderInputs, OneTrackCanBeChosen) {
  fenz::HeadlessRenderOptions o = optionsFor(fixture("two_channels.mid"));
  o.track = 3;
  fenz::HeadlessRenderOutcome out = fenz::renderMidiFile(o);
  ASSERT_TRUE(out.result) << out.error;
  EXPECT_EQ(out.result->notes, 1);
  EXPECT_EQ(peakBetween(out.result->samples, 0.0, 1.9), 0) << "channel 1 plays with only track 3 chosen";
  EXPECT_GT(peakBetween(out.result->samples, 2.0, 2.25), 1000);

  o.track = 4;
  out = fenz::renderMidiFile(o);
  EXPECT_FALSE(out.result);
  EXPECT_EQ(out.failure, HeadlessRenderFailure::Input);
  EXPECT_EQ(out.error, fixture("two_channels.mid") + " has 3 tracks, no track 4");
}

// A file without a note renders its tail of silence and says it held none.
TEST_F(RenderInputs, AFileWithoutANoteSaysSo) {
  const fenz::HeadlessRenderOutcome out = fenz::renderMidiFile(optionsFor(fixture("no_notes.mid")));
  ASSERT_TRUE(out.result) << out.error;
  EXPECT_EQ(out.result->notes, 0);
  EXPECT_EQ(peakBetween(out.result->samples, 0.0, 1.0), 0);
}

// The demo phrase the start command plays never presses a key that is held already.
TEST_F(RenderInputs, TheDemoPhraseNeverPressesAHeldKey) {
  fenz::HeadlessRenderOptions o = optionsFor(std::string(FENZ_RESOURCE_DIR) + "/demo.mid");
  o.program = 19;
  const fenz::HeadlessRenderOutcome out = fenz::renderMidiFile(o);
  ASSERT_TRUE(out.result) << out.error;
  EXPECT_GT(out.result->notes, 0);
  for (const std::string& line : out.result->diagnostics) ADD_FAILURE() << line;
}

}  // namespace
