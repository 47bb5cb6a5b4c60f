// The media library's rules: the track sheet's titles, the name a rename gives (or refuses), the
// delete sheet's question and how long a MIDI preview plays.

#include <gtest/gtest.h>

#include <mutex>

#include "engine/core/AudioEngine.h"
#include "host/sequencer/AudioSequencer.h"
#include "media/library/MediaRules.h"

namespace {

using namespace fenz::media;

TEST(MediaRules, TrackTitles) {
  struct Case {
    const char* name;
    const char* instrument;
    int index;
    const char* title;
  };
  const Case cases[] = {
      {"Bass", "Synth Bass", 0, "Bass (Synth Bass)"},
      {"Bass", "", 1, "Bass"},
      {"", "Piano", 2, "Piano"},
      {"", "", 0, "Track 1"},
      {"", "", 9, "Track 10"},
  };
  for (const Case& c : cases) EXPECT_EQ(trackTitle(c.name, c.instrument, c.index), c.title);
}

TEST(MediaRules, TheSheetOffersTheTracksThatHoldEvents) {
  std::mutex lock;
  AudioEngine engine(44100.0f, 2, 256, 64, 16);
  AudioSequencer s(&engine, lock);
  s.newPart(s.newTrack(nullptr), 0);  // a tempo track: nothing to play
  SeqTrack* second = s.newTrack(nullptr);
  s.newKeyOnOffEvents(s.newPart(second, 0), 60, 1.0f, 0, 1000);
  SeqTrack* third = s.newTrack(nullptr);
  s.newKeyOnOffEvents(s.newPart(third, 0), 64, 1.0f, 500, 1000);
  EXPECT_EQ(trackChoices(s), (std::vector<TrackChoice>{{1, "Track 2"}, {2, "Track 3"}}));
  s.deleteAllTracks();
  EXPECT_TRUE(trackChoices(s).empty());
}

TEST(MediaRules, WhatARenameDoes) {
  using K = RenameDecision::Kind;
  struct Case {
    const char* old;
    const char* typed;
    K kind;
    const char* name;
  };
  const std::string tooLong(300, 'x');
  const Case cases[] = {
      {"Take.wav", "Take.wav", K::kKeep, ""},
      {"Take.wav", "Take", K::kKeep, ""},  // the old extension makes it the same name
      {"Take.wav", "Night Drive", K::kMove, "Night Drive.wav"},
      {"Take.wav", "Night Drive.aiff", K::kMove, "Night Drive.aiff"},
      {"Take.wav", "Mix v1.2", K::kMove, "Mix v1.2"},  // an extension of its own
      {"Song.mid", "Ünïcødé ♪", K::kMove, "Ünïcødé ♪.mid"},
      {"README", "Notes", K::kMove, "Notes"},
      {"Take.wav", "", K::kRefuse, ""},         // would be ".wav"
      {"Take.wav", "../Take", K::kRefuse, ""},  // out of sight
      {"Take.wav", "a/b", K::kRefuse, ""},
      {"Take.wav", ".hidden", K::kRefuse, ""},     // vanishes from the list
      {"Take.wav", "Bell\aRing", K::kRefuse, ""},  // a control character
      {"Take.wav", tooLong.c_str(), K::kRefuse, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.old << " <- \"" << c.typed << "\"");
    const RenameDecision d = renameDecision(c.old, c.typed);
    EXPECT_EQ(d.kind, c.kind);
    if (c.kind == K::kMove) {
      EXPECT_EQ(d.name, c.name);
    }
    if (c.kind == K::kRefuse) {
      EXPECT_FALSE(d.reason.empty());
    }
  }
}

TEST(MediaRules, TextsAndPreviewLength) {
  EXPECT_EQ(deleteSheetTitle("Take 3.wav"), "Do you really want to delete Take 3.wav ?");
  EXPECT_DOUBLE_EQ(midiPreviewSeconds(44100, 132300, 44100.0), 4.0);  // 2 s of events and 2 s more
  EXPECT_DOUBLE_EQ(midiPreviewSeconds(1000, 1000, 44100.0), 2.0);
}

}  // namespace
