// The tape and the media library together, in the whole program on the hand-stepped output: a
// take saved from the tape is found in the media list with its length, opened for renaming, and
// comes back: an audio take previewed into the output, a MIDI take loaded into the tape again.

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QTest>

#include "media/library/MediaViewController.h"
#include "media/tape/TapeRules.h"
#include "media/tape/TapeTestKit.h"
#include "platform/folders/SafeFileName.h"
#include "ui/lists/MediaListView.h"

namespace {

using namespace fenz;
using fenz::test::TapeRig;
using fenz::test::TapeRigOptions;

TapeRigOptions withTheMediaLibrary() {
  TapeRigOptions o;
  o.fakeMediaScreen = false;
  return o;
}

MediaViewController& mediaOf(TapeRig& rig) {
  return *dynamic_cast<MediaViewController*>(rig.main().screen(ScreenSlot::kMedia));
}

// The media list's row of the selected file: its name field and its length.
struct SelectedRow {
  QLineEdit* name;
  QString length;
};
SelectedRow selectedRow(MediaViewController& m) {
  const int i = m.listView()->selIdx();
  return {m.listView()->nameViews()[static_cast<size_t>(i)],
          m.listView()->info2Views()[static_cast<size_t>(i)]->text()};
}

TEST(MediaTakes, AWaveTakeSavedIsListedWithItsLengthRenamedAndPreviewed) {
  TapeRig rig(withTheMediaLibrary());
  ASSERT_TRUE(rig.started);
  TapeSubviewController& tape = rig.panel();
  rig.tap(tape.recButton());
  rig.playPhrase({60, 64, 67});
  rig.tap(tape.recButton());
  const int64_t frames = rig.manager().getSampleLength();
  ASSERT_GT(frames, 0);
  ASSERT_TRUE(rig.until([&] { return !rig.manager().isInBackgroundSave(); }));
  rig.tap(tape.saveButton());
  ASSERT_TRUE(rig.until([&] { return !tape.isSaving(); }));

  // The media screen shows the take selected, its length the take's, its name open for typing.
  MediaViewController& m = mediaOf(rig);
  EXPECT_EQ(rig.main().lastViewController(), &m);
  const std::string title = rig.rack().getProgramTitle(rig.main().currentPrgIdx(), 0);
  const std::string name = safeFileNameWithExtension(title, "wav", media::kUntitledTake);
  ASSERT_EQ(m.getSelectedName(), name);
  const SelectedRow row = selectedRow(m);
  EXPECT_EQ(row.length.toStdString(), ui::mediaListLengthText(static_cast<float>(frames) / 44100.0f));
  ASSERT_TRUE(row.name->isEnabled()) << "renaming is open";
  row.name->setText("First Idea");
  QTest::keyClick(row.name, Qt::Key_Return);
  EXPECT_EQ(m.getSelectedName(), "First Idea.wav");
  EXPECT_EQ(test::filesIn(rig.folders().mediaDir), std::vector<std::string>{"First Idea.wav"});

  // Previewed, the take is heard at the output.
  m.play(nullptr);
  ASSERT_TRUE(m.isPlayingAudio());
  PreviewPlayer& player = rig.manager().previewPlayer();
  std::vector<int16_t> heard;
  ASSERT_TRUE(rig.until([&] {
    if (player.allRead() || player.framesRead() >= player.framesMixed() + 4096) rig.render(4096, &heard);
    return !m.isPlayingAudio();
  }));
  EXPECT_GT(test::peakOf(heard), 3000);
}

TEST(MediaTakes, AMidiTakeSavedIsListedAndLoadsBackIntoTheTape) {
  TapeRig rig(withTheMediaLibrary());
  ASSERT_TRUE(rig.started);
  TapeSubviewController& tape = rig.panel();
  rig.tap(tape.midiButton());
  rig.tap(tape.recButton());
  rig.playPhrase({62, 65});
  rig.tap(tape.recButton());
  ASSERT_NE(tape.currentSeqTrack(), nullptr);
  rig.tap(tape.saveButton());
  ASSERT_TRUE(rig.until([&] { return !tape.isSaving(); }));

  MediaViewController& m = mediaOf(rig);
  const std::string name =
      safeFileNameWithExtension(rig.rack().getProgramTitle(rig.main().currentPrgIdx(), 0), "mid", media::kUntitledTake);
  ASSERT_EQ(m.getSelectedName(), name);
  ASSERT_NE(m.getSelectedItem(), nullptr);
  EXPECT_EQ(m.getSelectedItem()->type(), ui::kMediaTypeMidi);
  // Its length: to the last note's end, about two notes and their rests.
  EXPECT_NEAR(m.getSelectedItem()->secs(), 2 * (8192 + 2048) / 44100.0, 0.1);
  QTest::keyClick(selectedRow(m).name, Qt::Key_Escape);
  m.listView()->finishEditSelected();

  // A MIDI preview stops the tape playing the take first: the engine plays one sequencer.
  rig.main().showTapeView(nullptr);
  rig.tap(tape.playButton());
  ASSERT_TRUE(tape.inPlayback());
  rig.main().showMediaView(nullptr);
  m.play(nullptr);
  EXPECT_TRUE(m.isPlayingMidi());
  EXPECT_FALSE(tape.inPlayback());
  m.play(nullptr);

  // Loaded, it is the tape's take again, in MIDI mode, with its two notes.
  tape.wave(nullptr);
  m.load(nullptr);
  EXPECT_EQ(rig.main().lastViewController(), &rig.tape());
  EXPECT_TRUE(tape.inMidiMode());
  ASSERT_NE(tape.currentSeqTrack(), nullptr);
  EXPECT_EQ(test::keysOf(AudioSequencer::getPart(tape.currentSeqTrack(), 0)), (std::vector<int>{62, 65}));
}

}  // namespace
