// A MIDI take saved into the media folder holds the take's sound and the click's tempo: loaded back
// as the media library loads it (into the spare slot, the sound applied, handed to the tape) it
// plays the same notes with that sound, and fenzsynth-render plays the file with its sound too.
#include <gtest/gtest.h>

#include <QProcess>

#include "engine/click/ClickParams.h"
#include "host/sequencer/SoundRecord.h"
#include "media/tape/TapeRules.h"
#include "media/tape/TapeTestKit.h"
#include "platform/audio_file/AudioFileReader.h"
#include "platform/folders/SafeFileName.h"

namespace {

using namespace fenz;
using fenz::test::TapeRig;
using test::TakeEvent;

std::vector<std::pair<int, int64_t>> notesOf(SeqPart* part) {
  std::vector<std::pair<int, int64_t>> notes;
  for (const TakeEvent& e : test::eventsOf(part))
    if (e.type == 1) notes.push_back({e.number, e.time});
  return notes;
}

TEST(TapeRoundTrip, ASavedMidiTakeLoadsBackWithItsSoundAndPlaysTheSameNotes) {
  TapeRig rig;
  ASSERT_TRUE(rig.started);
  TapeSubviewController& tape = rig.panel();
  AudioRack& rack = rig.rack();
  rig.tap(tape.midiButton());
  rig.tap(tape.recButton());
  rig.playPhrase({60, 64, 67}, 11025);
  rig.tap(tape.recButton());
  const auto recorded = notesOf(AudioSequencer::getPart(tape.currentSeqTrack(), 0));
  ASSERT_EQ(recorded.size(), 3u);

  // Save writes the file again with the sound and the click's tempo of this moment.
  rack.setParamIdx(kClickBpm, 2, (100.0f - 40.0f) / 280.0f, AudioManager::kClickInstrumentIdx);
  const std::string coding = rack.getCodingInstrument(0);
  const std::string title = rack.getProgramTitle(rig.main().currentPrgIdx(), 0);
  rig.tap(tape.saveButton());
  ASSERT_TRUE(rig.until([&] { return !tape.isSaving(); }));
  const std::string path = rig.folders().mediaDir + "/" + safeFileNameWithExtension(title, "mid", media::kUntitledTake);
  ASSERT_TRUE(std::filesystem::is_regular_file(path));
  EXPECT_EQ(test::fileBytes(path), test::fileBytes(tape.recordMidiPath()));

  // Another sound meanwhile.
  rig.main().showTapeView(nullptr);
  rig.main().selectProgram(7, 0);
  ASSERT_NE(rack.getCodingInstrument(0), coding);

  // Loaded back as the media library loads a file: into the spare slot, its sound applied.
  tape.stopForLoad();
  AudioSequencer* spare = rig.slot(1);
  spare->deleteAllTracks();
  std::string name, sound;
  float bpm = 0.0f;
  SeqTrack* track = spare->loadMidiFile(path, &name, &sound, &bpm);
  ASSERT_NE(track, nullptr);
  EXPECT_EQ(name, title);
  EXPECT_NEAR(bpm, 100.0f, 0.01f);
  const std::optional<std::string> text = programTextFromSoundRecord(sound);
  ASSERT_TRUE(text.has_value()) << "the sound is the encoded record";
  EXPECT_EQ(*text, coding);
  ASSERT_EQ(rack.setProgramCoding(*text, 0), ProgramCodingStatus::kLoaded);
  EXPECT_EQ(rack.getCodingInstrument(0), coding);

  ASSERT_TRUE(tape.loadMidiTake(track));
  EXPECT_TRUE(tape.inMidiMode());
  // The same keys at the same times, to the file's tick (960 a quarter note at 100 bpm: 27.6 frames).
  const auto loaded = notesOf(AudioSequencer::getPart(tape.currentSeqTrack(), 0));
  ASSERT_EQ(loaded.size(), recorded.size());
  for (size_t i = 0; i < loaded.size(); ++i) {
    EXPECT_EQ(loaded[i].first, recorded[i].first) << i;
    EXPECT_LE(std::abs(loaded[i].second - recorded[i].second), 28) << i;
  }
  rig.midi.take();
  rig.tap(tape.playButton());
  ASSERT_TRUE(tape.inPlayback());
  rig.render(44100 * 2);
  EXPECT_EQ(rig.midi.keysOn(), (std::vector<int>{60, 64, 67}));
  rig.tap(tape.playButton());

#ifdef FENZ_RENDER
  // The command-line renderer plays the file with the sound inside it.
  QProcess render;
  const QString out = QString::fromStdString(rig.folders().mediaDir + "/take.wav");
  render.setProcessChannelMode(QProcess::SeparateChannels);
  render.start(FENZ_RENDER, {"-o", out, QString::fromStdString(path)});
  ASSERT_TRUE(render.waitForFinished(60000));
  const QString said = QString::fromUtf8(render.readAllStandardOutput());
  EXPECT_EQ(render.exitCode(), 0) << said.toStdString();
  EXPECT_TRUE(said.contains(QString("of \"%1\" (MIDI file)").arg(QString::fromStdString(title)))) << said.toStdString();
  const AudioFileData rendered = readAudioFile(out.toStdString(), 44100 * 10);
  ASSERT_TRUE(rendered.ok()) << rendered.error;
  float peak = 0.0f;
  for (float v : rendered.samples) peak = std::max(peak, std::abs(v));
  EXPECT_GT(peak, 0.05f);
#endif
}

}  // namespace
