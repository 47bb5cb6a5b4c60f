// What the media list shows of a folder: recordings and MIDI files with their lengths; folders,
// FIFOs, hidden temporary files and patch files never; every unreadable file left out with its
// log line. A MIDI file's length comes from its bytes, also while the takes hold every event of
// the sequencer pools.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <mutex>

#include "engine/core/AudioEngine.h"
#include "host/sequencer/AudioSequencer.h"
#include "media/library/MediaListing.h"
#include "media/support/MediaTestKit.h"
#include "support/TempDir.h"
#include "ui/lists/MediaListItem.h"

namespace {

using namespace fenz;
using fenz::media::MediaFileRow;
using fenz::test::MidiNote;
using fenz::test::MidiTrack;

// Builds small folders in a TempDir, runs listMediaFiles over them through list(), and compares
// the rows and log lines gathered in Listed. The length and file name helpers are also called
// directly, without a folder, to pin their edge values. The last test empties the event pools
// before listing, so a listing that needed sequencer events would fail there.
struct Listed {
  std::vector<MediaFileRow> rows;
  std::vector<std::string> log;
};

Listed list(const std::string& folder) {
  Listed l;
  l.rows = media::listMediaFiles(MediaFolder(folder), [&](const std::string& line) { l.log.push_back(line); });
  return l;
}

// Two notes: the last event (the second note's end) 3 s in.
std::string twoSecondSong() {
  // The second note starts at tick 4800 and lasts 960, so it ends at tick 5760; at 1920 ticks a
  // second that is 3 s.
  return test::midiFile({{"", "", {{0, 60, 960}, {4800, 64, 960}}, ""}});
}

TEST(MediaListing, RowsOfTheFolderAndTheLinesForWhatIsLeftOut) {
  test::TempDir dir;
  ASSERT_TRUE(test::writeTone(dir.file("take.wav"), SF_FORMAT_WAV | SF_FORMAT_PCM_16, 44100, 1.5));
  std::filesystem::copy_file(FENZ_AUDIO_FIXTURE_DIR "/preview.flac", dir.file("tone.flac"));
  std::filesystem::copy_file(FENZ_AUDIO_FIXTURE_DIR "/preview.ogg", dir.file("tone.ogg"));
  test::writeBytes(dir.file("song.mid"), twoSecondSong());
  test::writeBytes(dir.file("Warm Pad.fenz"), "AAAA");
  test::writeBytes(dir.file("bank.fenzbank"), "AAAA");
  test::writeBytes(dir.file(".import-1a2b3c"), "RIFF....");  // the media folder's temporary file
  // Three bytes are too few for the four-byte MThd tag, and this file gets a log line of its own,
  // unlike broken.mid, which has the tag but does not parse.
  test::writeBytes(dir.file("short.raw"), "MTh");
  test::writeBytes(dir.file("notes.txt"), "plain words");
  test::writeBytes(dir.file("broken.mid"), "MThd but no header");
  // The name holds a raw escape character; the expected log line spells it as \x1B, so a file name
  // cannot send control sequences to a terminal that shows the log.
  test::writeBytes(dir.file("esc\x1b[2J.mid"), "MThd");
  ASSERT_EQ(mkdir(dir.file("Sub").c_str(), 0700), 0);
  ASSERT_TRUE(test::writeTone(dir.file("Sub/inner.wav"), SF_FORMAT_WAV | SF_FORMAT_PCM_16, 44100, 1.0));
  // Opening a FIFO for reading normally blocks until a writer comes, so a listing that opened this
  // one would hang. Its name ends in .wav, so the extension cannot be what rules it out.
  ASSERT_EQ(mkfifo(dir.file("pipe.wav").c_str(), 0600), 0);

  const Listed l = list(dir.path());
  struct Row {
    std::string name;
    int type;
    float secs;
  };
  const Row expected[] = {
      {"song.mid", ui::kMediaTypeMidi, 3.0f},
      {"take.wav", ui::kMediaTypeAudio, 1.5f},
      {"tone.flac", ui::kMediaTypeAudio, 0.6f},
      {"tone.ogg", ui::kMediaTypeAudio, 0.5f},
  };
  // The loop below indexes expected by the number of rows, so a wrong count has to end the test
  // here.
  ASSERT_EQ(l.rows.size(), std::size(expected));
  for (size_t i = 0; i < l.rows.size(); ++i) {
    SCOPED_TRACE(expected[i].name);
    EXPECT_EQ(l.rows[i].name, expected[i].name);
    EXPECT_EQ(l.rows[i].type, expected[i].type);
    EXPECT_NEAR(l.rows[i].secs, expected[i].secs, 1e-4);
  }
  // Exact and in name order: the patch files, the hidden file, the folder and the FIFO are left
  // out without a line.
  EXPECT_EQ(l.log, (std::vector<std::string>{
                       "Error opening midi file broken.mid",
                       "Error opening midi file esc\\x1B[2J.mid",
                       "ExtAudioFileOpenURL returns 1 for notes.txt",
                       "Error reading file short.raw",
                   }));
}

TEST(MediaListing, AMissingFolderListsNothingAndSaysNothing) {
  test::TempDir dir;
  const Listed l = list(dir.file("not made yet"));
  EXPECT_TRUE(l.rows.empty());
  EXPECT_TRUE(l.log.empty());
}

TEST(MediaListing, PatchFilesAndLengthsOfAudio) {
  struct Name {
    const char* name;
    bool patch;
  };
  // Only the last extension counts, and it must be a whole one: a.b.fenz is a patch file, while
  // a.fenz.mid and a bare fenz are not.
  for (const Name& n : std::initializer_list<Name>{{"Warm.fenz", true},
                                                   {"Bank.fenzbank", true},
                                                   {"fenz.wav", false},
                                                   {"take.fen", false},
                                                   {"fenz", false},
                                                   {"a.b.fenz", true},
                                                   {"a.fenz.mid", false}})
    EXPECT_EQ(media::isPatchFileName(n.name), n.patch) << n.name;

  EXPECT_EQ(media::audioFileSeconds(44100, 44100), 1.0);
  // No frames at a valid rate is a length of 0, which is different from having no length at all.
  EXPECT_EQ(media::audioFileSeconds(0, 48000), 0.0);
  EXPECT_EQ(media::audioFileSeconds(44100, 0), std::nullopt) << "a rate of 0 has no length, not an endless one";
  EXPECT_EQ(media::audioFileSeconds(-1, 44100), std::nullopt);
}

TEST(MediaListing, MidiLengthsFromTheBytes) {
  struct Case {
    const char* what;
    std::string bytes;
    std::optional<double> secs;
  };
  // In the two-track case Lead ends at tick 960 + 7680 = 8640, which is 4.5 s, while Bass is over
  // after 1 s.
  const Case cases[] = {
      {"one track", twoSecondSong(), 3.0},
      // The longest track counts, in whatever chunk it is.
      {"two tracks", test::midiFile({{"Bass", "", {{0, 40, 1920}}, ""}, {"Lead", "", {{960, 70, 7680}}, ""}}),
       (960.0 + 7680.0) / test::kTicksPerSecond},
      {"no notes", test::midiFile({{"Empty", "", {}, ""}}), 0.0},
      {"not MIDI", "MThd\0\0", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::optional<double> secs = media::midiFileSeconds(c.bytes, 44100.0f, 100000);
    ASSERT_EQ(secs.has_value(), c.secs.has_value());
    if (secs) {
      // The tolerance is one sample frame at 44100 Hz.
      EXPECT_NEAR(*secs, *c.secs, 1.0 / 44100);
    }
  }
}

TEST(MediaListing, AMidiFileListsWhileTheTakesHoldEveryEvent) {
  // The sequencer is given this mutex by reference, so it is declared first and destroyed last.
  std::mutex lock;
  AudioEngine engine(44100.0f, 2, 256, 64, 16);
  AudioSequencer take(&engine, lock);
  // Take every event the pools have left.
  SeqTrack* track = take.newTrack(nullptr);
  SeqPart* part = take.newPart(track, 0);
  int taken = 0;
  while (take.newKeyOnEvent(part, 60, 1.0f, taken)) ++taken;
  // If nothing could be taken, the rest of the test would prove nothing about empty pools.
  ASSERT_GT(taken, 0);

  test::TempDir dir;
  test::writeBytes(dir.file("song.mid"), twoSecondSong());
  const Listed l = list(dir.path());
  // The tracks go before the ASSERT below, which would leave the function early on a failure.
  take.deleteAllTracks();
  ASSERT_EQ(l.rows.size(), 1u) << (l.log.empty() ? "" : l.log.front());
  EXPECT_EQ(l.rows[0].type, ui::kMediaTypeMidi);
  EXPECT_NEAR(l.rows[0].secs, 3.0f, 1e-4);
}

}  // namespace
