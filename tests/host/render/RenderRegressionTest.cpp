// Short renders of fixed programs and notes through the whole host, compared with stored
// checksums of their 16-bit output, and the same at every way of slicing the output buffers.
// A deliberate change of sound regenerates the checksums:
//   FENZ_UPDATE_RENDER_CHECKSUMS=1 build/dev/tests/fenz_host_tests --gtest_filter='RenderRegression*'

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "engine/sequencer/midifile/MidiFileWriter.h"
#include "host/render/HeadlessRender.h"
#include "support/TempDir.h"

namespace {

// One note of a test tune. A length must come to at least one frame at 44100 Hz, or the key off
// would sort ahead of its own key on in writeNotes and link to -1.
struct Note {
  double start, length;  // seconds
  int key;
  float velocity;
};

// Writes the notes as a MIDI file without a sound record, so the chosen program plays.
std::string writeNotes(const fenz::test::TempDir& dir, const std::string& name, const std::vector<Note>& notes) {
  // Half of a note, its press or its release, with the time in frames and `note` as the index into
  // `notes`.
  struct Timed {
    int64_t time;
    bool on;
    size_t note;
  };
  std::vector<Timed> timed;
  for (size_t i = 0; i < notes.size(); ++i) {
    timed.push_back({static_cast<int64_t>(notes[i].start * 44100.0), true, i});
    timed.push_back({static_cast<int64_t>((notes[i].start + notes[i].length) * 44100.0), false, i});
  }
  std::stable_sort(timed.begin(), timed.end(), [](const Timed& a, const Timed& b) {
    // At the same frame releases come before presses, so a key repeated back to back is let go
    // before it is struck again: with 0.0 to 0.5 s and then 0.5 s on, both events fall on frame
    // 22050 and the key off goes first.
    return a.time != b.time ? a.time < b.time : (!a.on && b.on);
  });
  midifile::Song song;
  midifile::Track track;
  track.hasPart = true;
  // Where each note's key on landed in track.events; a key off names its key on by that index,
  // which is known only once the key on has been added.
  std::vector<int32_t> onIndex(notes.size(), -1);
  for (const Timed& t : timed) {
    midifile::Event e;
    e.time = t.time;
    e.key = notes[t.note].key;
    e.velocity = notes[t.note].velocity;
    e.type = t.on ? midifile::kKeyOn : midifile::kKeyOff;
    if (t.on) onIndex[t.note] = static_cast<int32_t>(track.events.size());
    else e.keyOn = onIndex[t.note];
    track.events.push_back(e);
  }
  song.tracks.push_back(track);
  const std::vector<uint8_t> bytes = midifile::writeMidiFile(song, 44100.0f);
  const std::string path = dir.file(name + ".mid");
  // The stream is a temporary, closed at the end of this statement, so the file is complete before
  // its path is returned.
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                              static_cast<std::streamsize>(bytes.size()));
  return path;
}

// The name serves as the MIDI file's name and as the key in the checksum file, so it must be
// unique and free of spaces.
struct RenderCase {
  const char* name;
  int program;
  int raster;
  std::vector<Note> notes;
};

const std::vector<RenderCase>& cases() {
  static const std::vector<RenderCase> all = {
      {"chord", 15, 64, {{0.0, 1.0, 60, 0.8f}, {0.0, 1.0, 64, 0.8f}, {0.0, 1.0, 67, 0.8f}, {0.0, 1.0, 71, 0.8f}}},
      {"arpeggio", 192, 64, {{0.0, 2.0, 57, 0.8f}, {0.0, 2.0, 60, 0.8f}, {0.0, 2.0, 64, 0.8f}}},
      {"glide", 2, 256, {{0.0, 0.6, 36, 0.9f}, {0.5, 0.6, 43, 0.9f}, {1.0, 0.8, 48, 0.9f}}},
      {"unison-pad", 25, 64, {{0.0, 1.5, 55, 0.7f}, {0.0, 1.5, 59, 0.7f}, {0.0, 1.5, 62, 0.7f}}},
  };
  return all;
}

std::string checksumFile() { return std::string(FENZ_FIXTURE_DIR) + "/render/checksums.txt"; }

// Reads pairs of name and checksum split at white space. A file that cannot be opened gives an
// empty map, which the test then reports as a missing checksum.
std::map<std::string, std::string> storedChecksums() {
  std::map<std::string, std::string> stored;
  std::ifstream in(checksumFile());
  std::string name, sum;
  while (in >> name >> sum) stored[name] = sum;
  return stored;
}

// Pads to 16 digits, so 255 becomes 00000000000000ff; checksums are compared as text and need one
// fixed form.
std::string hex(uint64_t v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(v));
  return buf;
}

// Renders with a fixed tail of half a second. A failed render is recorded as a test failure and
// comes back as an empty result, because gtest's ASSERT macros cannot be used in a function that
// returns a value; callers check the frame count before relying on the samples.
fenz::HeadlessRenderResult render(const std::string& midi, int program, int raster, std::vector<uint32_t> sizes,
                                  int voices = 10) {
  fenz::HeadlessRenderOptions o;
  o.midiPath = midi;
  o.resourceDir = FENZ_RESOURCE_DIR;
  o.program = program;
  o.eventRaster = raster;
  o.maxVoices = voices;
  o.tailSeconds = 0.5;
  o.bufferFrames = std::move(sizes);
  fenz::HeadlessRenderOutcome out = fenz::renderMidiFile(o);
  EXPECT_TRUE(out.result) << out.error;
  return out.result ? *out.result : fenz::HeadlessRenderResult{};
}

TEST(RenderRegression, FixedRendersMatchTheirStoredChecksumsAtEverySlicing) {
  fenz::test::TempDir dir;
  // Only the presence of the variable counts: setting it to 0 also rewrites the checksums.
  const bool update = std::getenv("FENZ_UPDATE_RENDER_CHECKSUMS") != nullptr;
  const std::map<std::string, std::string> stored = storedChecksums();
  std::ostringstream fresh;
  // The fixed seed gives the same 97 block sizes on every run, so a failure can be repeated.
  // Adding 1 keeps them in 1 to 1024, never an empty block.
  std::mt19937 rng(7);
  std::vector<uint32_t> random(97);
  for (uint32_t& n : random) n = 1 + rng() % 1024;

  for (const RenderCase& c : cases()) {
    const std::string midi = writeNotes(dir, c.name, c.notes);
    const fenz::HeadlessRenderResult ref = render(midi, c.program, c.raster, {256});
    // Stops the test here if the render failed, since two empty results would compare as equal
    // below.
    ASSERT_GT(ref.frames(), 44100u) << c.name;
    int peak = 0;
    for (int16_t s : ref.samples) peak = std::max(peak, std::abs(static_cast<int>(s)));
    EXPECT_GT(peak, 1000) << c.name << " is (nearly) silent";
    const std::string sum = hex(fenz::renderChecksum(ref.samples));
    fresh << c.name << ' ' << sum << '\n';

    // The samples themselves are compared with the 256-frame render, from one frame per block up
    // to mixed sizes, so a carry-over error at a block edge shows whatever the stored checksum
    // says.
    for (const std::vector<uint32_t>& sizes : {std::vector<uint32_t>{512}, std::vector<uint32_t>{300},
                                               std::vector<uint32_t>{100}, std::vector<uint32_t>{1}, random}) {
      const fenz::HeadlessRenderResult sliced = render(midi, c.program, c.raster, sizes);
      EXPECT_TRUE(sliced.samples == ref.samples) << c.name << " differs when sliced by " << sizes[0] << "...";
    }
    // An update skips only this comparison; the loudness and slicing checks above still run.
    if (!update) {
      const auto it = stored.find(c.name);
      ASSERT_NE(it, stored.end()) << "no stored checksum for " << c.name << "; see the comment at the top";
      EXPECT_EQ(sum, it->second) << c.name << ": the sound changed; regenerate deliberately (see the top)";
    }
  }
  // Opening the file empties it, so the new lines are gathered in memory and written only after
  // the loop has gone through every case. A failed ASSERT in the loop leaves the stored file
  // untouched.
  if (update) {
    std::ofstream file(checksumFile());
    file << fresh.str();
    // The stream also tests false if the file could not be opened, so this one check covers
    // opening and writing.
    ASSERT_TRUE(file.flush()) << "cannot write " << checksumFile();
    std::printf("wrote %s\n", checksumFile().c_str());
  }
}

TEST(HeadlessRender, SixtyFourOverlappingNotesWithAllVoicesSound) {
  fenz::test::TempDir dir;
  std::vector<Note> notes;
  // Starts are 0.02 s apart and each note lasts 2 s: the last begins at 1.26 s, before the first
  // ends, so all 64 are held together until 2.0 s. The 128 voices passed below leave room for
  // them, where render's default of 10 would not.
  for (int i = 0; i < 64; ++i) notes.push_back({i * 0.02, 2.0, 36 + i, 0.6f});
  const std::string midi = writeNotes(dir, "dense", notes);
  const fenz::HeadlessRenderResult r = render(midi, 10, 64, {256}, 128);
  ASSERT_GT(r.frames(), 2 * 44100u);
  double energy = 0;
  size_t clipped = 0;
  for (int16_t s : r.samples) {
    energy += static_cast<double>(s) * s;
    if (s == 32767 || s == -32767) ++clipped;
  }
  // The mean is taken over all samples of the render; the frame check above rules out a division
  // by zero.
  const double rms = std::sqrt(energy / static_cast<double>(r.samples.size()));
  EXPECT_GT(rms, 300.0);
  EXPECT_LT(clipped, r.samples.size() / 100) << "mostly clipped";
}

TEST(HeadlessRender, MissingAndDamagedInputsAreClearErrors) {
  // One set of options is reused, each step replacing the previous bad input, so that a single
  // thing is wrong at a time.
  fenz::HeadlessRenderOptions o;
  o.resourceDir = FENZ_RESOURCE_DIR;
  o.midiPath = "/nonexistent/take.mid";
  fenz::HeadlessRenderOutcome out = fenz::renderMidiFile(o);
  EXPECT_FALSE(out.result);
  EXPECT_NE(out.error.find("no MIDI file"), std::string::npos) << out.error;

  fenz::test::TempDir dir;
  const std::string junk = dir.file("junk.mid");
  std::ofstream(junk) << "this is no MIDI file";
  o.midiPath = junk;
  out = fenz::renderMidiFile(o);
  EXPECT_FALSE(out.result);
  EXPECT_EQ(out.error, junk + " is not a MIDI file");

  // A valid take, so that the missing bank is what gets reported.
  o.midiPath = writeNotes(dir, "ok", {{0.0, 0.5, 60, 0.8f}});
  o.bankPath = dir.file("missing-bank");
  out = fenz::renderMidiFile(o);
  EXPECT_FALSE(out.result);
  EXPECT_NE(out.error.find("no bank file"), std::string::npos) << out.error;

  // Without clearing the bank path its error could hide the one for the raster.
  o.bankPath.clear();
  o.eventRaster = 100;
  out = fenz::renderMidiFile(o);
  EXPECT_FALSE(out.result);
  EXPECT_NE(out.error.find("raster"), std::string::npos);
}

}  // namespace
