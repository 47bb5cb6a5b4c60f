// Takes end to end in the whole program on the hand-stepped output: a WAVE take recorded, played
// back, looped and saved into the media folder; MIDI takes through sequencer slots 0 and 1 with
// their start sequence, the swap-back of an empty take and the controller state they start with;
// the length limits and their alerts; loads that meet a take being recorded.
#include <gtest/gtest.h>

#include "app/device/MainSettings.h"
#include "common/FenzLog.h"
#include "common/FenzPath.h"
#include "engine/sampler/SamplingInstrument.h"
#include "engine/sequencer/Sequencer.h"
#include "host/rack/AudioParamRef.h"
#include "media/tape/TapeRules.h"
#include "media/tape/TapeTestKit.h"
#include "platform/audio_file/AudioFileReader.h"
#include "platform/folders/SafeFileName.h"
#include "platform/support/TestAudio.h"

namespace {

using namespace fenz;
using fenz::test::TapeRig;
using fenz::test::TapeRigOptions;
using test::eventsOf;
using test::keysOf;
using test::TakeEvent;

SeqPart* partOf(AudioSequencer* s) {
  return AudioSequencer::getPart(s ? s->getTrack(0) : nullptr, 0);
}

std::string recordsFile(TapeRig& rig, const char* name) {
  return rig.folders().recordsDir + "/" + name;
}

TEST(TapeTakes, AWaveTakeRecordedPlayedLoopedAndSaved) {
  TapeRig rig;
  ASSERT_TRUE(rig.started);
  TapeSubviewController& tape = rig.panel();
  AudioManager& m = rig.manager();
  rig.tap(tape.recButton());
  ASSERT_TRUE(m.isRecording());
  EXPECT_TRUE(tape.recButton()->dark());
  EXPECT_TRUE(tape.recView()->progressShown());
  rig.playPhrase({60, 64, 67});
  rig.tap(tape.recButton());
  EXPECT_FALSE(tape.isRecording());
  EXPECT_STREQ(tape.recButton()->digiTitle(), "Rec.");
  const int64_t length = m.getSampleLength();
  ASSERT_GT(length, 3 * 8192);
  // The take is written in the background as lastRecording.wav in "Records", and shown.
  const std::string wav = recordsFile(rig, "lastRecording.wav");
  EXPECT_EQ(tape.recordWavePath(), wav);
  ASSERT_TRUE(rig.until([&] { return !m.isInBackgroundSave(); }));
  const AudioFileInfoResult info = probeAudioFile(wav);
  ASSERT_TRUE(info.ok()) << info.error;
  EXPECT_EQ(info.info.frames, length);
  EXPECT_FALSE(tape.recView()->progressShown());
  EXPECT_TRUE(tape.recView()->waveMode());
  EXPECT_GT(tape.recView()->overview().covered, 0);

  // Played back, the phrase is heard at the output.
  std::vector<int16_t> heard;
  rig.tap(tape.playButton());
  EXPECT_TRUE(tape.inPlayback());
  rig.render(static_cast<int>(length), &heard);
  EXPECT_GT(test::peakOf(heard), 3000);
  rig.tap(tape.playButton());

  // The loop first spans the whole take, its right end the first frame after it.
  const Sample& window = m.getPlaybackInstrument()->samples[0];
  rig.tap(tape.cycleButton());
  EXPECT_TRUE(tape.inLoop());
  EXPECT_TRUE(tape.cycleButton()->dark());
  EXPECT_EQ(tape.leftWaveLoopFrame(), 0);
  EXPECT_EQ(tape.rightWaveLoopFrame(), length);
  EXPECT_EQ(window.start, 0);
  EXPECT_EQ(window.end, length);
  ASSERT_TRUE(tape.recView()->loopShown());
  // Dragged, both the player and the loop frames take the same exclusive end.
  const fenz::media::LoopMarker before = tape.recView()->loopMarker();
  rig.drag(before.rightX - 2, before.rightX / 2);
  const int64_t right = tape.rightWaveLoopFrame();
  EXPECT_NEAR(static_cast<double>(right), length / 2.0, length / 50.0);
  EXPECT_EQ(window.end, right);
  rig.drag(tape.recView()->loopMarker().leftX + 2, tape.recView()->loopMarker().rightX / 4);
  const int64_t left = tape.leftWaveLoopFrame();
  EXPECT_GT(left, 0);
  EXPECT_EQ(window.start, left);
  // A drag past the face reports past the take by rounding: the loop still ends at the take's end.
  rig.drag(tape.recView()->loopMarker().rightX - 2, 10000);
  EXPECT_EQ(tape.rightWaveLoopFrame(), length);
  EXPECT_EQ(window.end, length);
  rig.drag(tape.recView()->loopMarker().rightX - 2, tape.recView()->loopMarker().rightX / 2);
  // The loop plays inside its window, and off again the whole take plays.
  rig.tap(tape.playButton());
  for (int i = 0; i < 20; ++i) {
    rig.render(4096);
    const int64_t pos = m.getPlaybackFrame();
    ASSERT_GE(pos, tape.leftWaveLoopFrame()) << i;
    ASSERT_LT(pos, tape.rightWaveLoopFrame()) << i;
  }
  rig.tap(tape.playButton());
  rig.tap(tape.cycleButton());
  EXPECT_FALSE(tape.inLoop());
  EXPECT_EQ(window.start, 0);
  EXPECT_EQ(window.end, length);
  EXPECT_FALSE(tape.recView()->loopShown());

  // Saved into the media folder under the sound's title, and renamed there.
  const std::string title = rig.rack().getProgramTitle(rig.main().currentPrgIdx(), 0);
  rig.app.takeCalls();
  rig.tap(tape.saveButton());
  ASSERT_TRUE(rig.until([&] { return !tape.isSaving(); }));
  const std::string name = safeFileNameWithExtension(title, "wav", media::kUntitledTake);
  const std::string copy = rig.folders().mediaDir + "/" + name;
  EXPECT_EQ(test::filesIn(rig.folders().mediaDir), std::vector<std::string>{name});
  EXPECT_EQ(test::fileBytes(copy), test::fileBytes(wav));
  const test::CallLog calls = rig.app.takeCalls();
  EXPECT_NE(std::find(calls.begin(), calls.end(), "media.selectName " + name), calls.end());
  EXPECT_EQ(calls.back(), "media.rename");
  // A second save of the same title gets the next free name.
  rig.main().showTapeView(nullptr);
  rig.tap(tape.saveButton());
  ASSERT_TRUE(rig.until([&] { return !tape.isSaving(); }));
  EXPECT_EQ(test::filesIn(rig.folders().mediaDir).size(), 2u);
}

// Rec. in MIDI mode: the spare slot becomes the take, one track on the keyboard's performer with
// one part at 0 records, the controllers start as they stand (source 2: recorded, never sent), the
// loop is off.
TEST(TapeTakes, AMidiTakeStartsWithTheSwapItsTrackAndTheControllerState) {
  TapeRig rig;
  ASSERT_TRUE(rig.started);
  TapeSubviewController& tape = rig.panel();
  AudioRack& rack = rig.rack();
  rig.tap(tape.midiButton());
  EXPECT_TRUE(tape.inMidiMode());
  EXPECT_TRUE(tape.midiButton()->dark());
  // The pitch wheel, the modulation wheel on the cutoff, X on the resonance, Y on nothing at all;
  // knob 1's stored pair out of range.
  rack.setParamIdx(66, 0, 0.3f, 0);
  rack.setParamIdx(67, 0, *AudioParamRefEncode(0, 16), 0);
  rack.setParamIdx(16, 0, 0.7f, 0);
  rack.setParamIdx(68, 0, *AudioParamRefEncode(0, 15), 0);
  rack.setParamIdx(15, 0, 0.4f, 0);
  rack.setParamIdx(69, 0, 0.499f, 0);  // group 0, parameter 499: names nothing
  rig.app.install.settings.setInteger("Performance Parameter 1", 200);
  AudioSequencer* take = rig.slot(1);
  AudioSequencer* spare = rig.slot(0);
  rig.midi.take();
  rig.tap(tape.recButton());
  ASSERT_TRUE(rack.seqInRecord());
  EXPECT_EQ(rig.slot(0), take);
  EXPECT_EQ(rig.slot(1), spare);
  ASSERT_EQ(take->getCountTracks(), 1);
  SeqPart* part = partOf(take);
  ASSERT_NE(part, nullptr);
  EXPECT_EQ(part->start, 0);
  EXPECT_FALSE(take->seqCycleIsOn());
  EXPECT_EQ(tape.leftMidiLoopFrame(), -1);
  EXPECT_EQ(tape.rightMidiLoopFrame(), -1);

  const Settings& s = rig.app.install.settings;
  const float r = rack.getParamIdx(58, 0, 0);
  const float d = rack.getParamIdx(7, 1, 0);
  const struct Seed {
    int type, controller, group, param;
    float value;
  } expected[] = {
      {3, 0, 0, 66, 2 * 0.3f - 1},
      {4, 1, 0, 16, 0.7f},
      {4, controllerNumber(s, "X Controller v2"), 0, 15, 0.4f},
      // knob 1's pair reads as its registered default, the cutoff
      {4, controllerNumber(s, "Perf1 Controller v2"), 0, 15, 0.4f},
      {4, controllerNumber(s, "Perf2 Controller v2"), 0, 55, rack.getParamIdx(55, 0, 0)},
      {4, controllerNumber(s, "Perf3 Controller v2"), 0, 58, r},
      {4, controllerNumber(s, "Perf4 Controller v2"), 1, 7, d},
  };
  const std::vector<TakeEvent> seeded = eventsOf(part);
  ASSERT_EQ(seeded.size(), std::size(expected));
  for (size_t i = 0; i < seeded.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(seeded[i].type, expected[i].type);
    if (expected[i].type == 4) {
      EXPECT_EQ(seeded[i].number, expected[i].controller);
    }
    EXPECT_EQ(seeded[i].group, expected[i].group);
    EXPECT_EQ(seeded[i].param, expected[i].param);
    EXPECT_NEAR(seeded[i].value, expected[i].value, 1e-6f);
  }
  EXPECT_TRUE(rig.midi.take().empty()) << "the seeding is not sent to MIDI out";

  // Played keys land in the take; at the stop it becomes the current take and is written.
  rig.playPhrase({60, 64});
  rig.tap(tape.recButton());
  EXPECT_FALSE(rack.seqInRecord());
  EXPECT_EQ(tape.currentSeqTrack(), take->getTrack(0));
  EXPECT_EQ(keysOf(part), (std::vector<int>{60, 64}));
  EXPECT_EQ(tape.recordMidiPath(), recordsFile(rig, "lastRecording.mid"));
  EXPECT_TRUE(std::filesystem::is_regular_file(tape.recordMidiPath()));
  EXPECT_FALSE(tape.recView()->waveMode());
  EXPECT_EQ(tape.recView()->roll().notes.size(), 2u);
}

// The tape holds the current take and one earlier one: an empty take gives the slots back, so the
// take before it returns; the first of three takes is gone once the third starts.
TEST(TapeTakes, AnEmptyMidiTakeSwapsBackToTheOneBefore) {
  TapeRig rig;
  ASSERT_TRUE(rig.started);
  TapeSubviewController& tape = rig.panel();
  rig.tap(tape.midiButton());
  // Rec. and Rec. again without a key, with no take before: nothing to play, nothing written.
  rig.tap(tape.recButton());
  rig.render(8192);
  rig.tap(tape.recButton());
  EXPECT_EQ(tape.currentSeqTrack(), nullptr);
  EXPECT_FALSE(std::filesystem::exists(recordsFile(rig, "lastRecording.mid")))
      << "an empty take must not replace an earlier session's file";
  rig.tap(tape.playButton());
  EXPECT_FALSE(tape.inPlayback());
  EXPECT_TRUE(tape.recView()->roll().notes.empty());

  auto takeOf = [&](std::vector<int> keys) {
    rig.tap(tape.recButton());
    rig.playPhrase(keys);
    rig.tap(tape.recButton());
  };
  takeOf({60});
  SeqTrack* first = tape.currentSeqTrack();
  takeOf({62});
  SeqTrack* second = tape.currentSeqTrack();
  ASSERT_NE(second, first);
  EXPECT_EQ(keysOf(partOf(rig.slot(1))), std::vector<int>{60}) << "the earlier take waits in slot 1";
  // The third takes slot 1's place: the first take is gone from there.
  rig.tap(tape.recButton());
  EXPECT_TRUE(keysOf(partOf(rig.slot(0))).empty());
  rig.render(8192);
  rig.tap(tape.recButton());
  EXPECT_EQ(tape.currentSeqTrack(), second) << "the second take returns";
  EXPECT_EQ(keysOf(partOf(rig.slot(0))), std::vector<int>{62});
  EXPECT_EQ(tape.recView()->roll().notes.size(), 1u);
  // And it plays, through the sequencer's performer while the arpeggiator is off, through the
  // keyboard's while it is on (so the arpeggiator plays the take).
  rig.midi.take();
  rig.tap(tape.playButton());
  EXPECT_TRUE(tape.inPlayback());
  EXPECT_EQ(second->performer, rig.rack().getPerformer(2));
  rig.render(44100);
  EXPECT_EQ(rig.midi.keysOn(), std::vector<int>{62});
  rig.tap(tape.playButton());
  for (float arp : {0.4f, 1.0f}) {
    rig.rack().setParamIdx(0, 2, arp, 0);
    rig.tap(tape.playButton());
    const int performer = arp > 0.5f ? rig.main().keysView()->getPerformerIdx() : 2;
    EXPECT_EQ(second->performer, rig.rack().getPerformer(performer)) << arp;
    rig.tap(tape.playButton());
  }
  rig.rack().setParamIdx(0, 2, 0.0f, 0);
}

// Hold on the keyboard: the end of a take releases what hold kept, and hold stays on for the next.
TEST(TapeTakes, TheEndOfATakeReleasesWhatHoldKept) {
  TapeRig rig;
  ASSERT_TRUE(rig.started);
  TapeSubviewController& tape = rig.panel();
  KeyboardView* keys = rig.main().keysView();
  keys->setHold(true);
  rig.tap(tape.recButton());
  keys->pressKey(60, kSourceScreen);
  keys->releaseKey(60, kSourceScreen);
  rig.render(8192);
  ASSERT_TRUE(rig.rack().isKeyOn(60, keys->getPerformerIdx())) << "hold keeps it";
  rig.tap(tape.recButton());
  EXPECT_FALSE(rig.rack().isKeyOn(60, keys->getPerformerIdx()));
  EXPECT_TRUE(keys->isHold());
}

// A MIDI take stops at 240 s, an audio take when the tape is full, each with its alert; the take up
// to there is kept.
TEST(TapeTakes, TheLimitsEndATakeWithTheirAlerts) {
  {
    TapeRig rig;
    ASSERT_TRUE(rig.started);
    TapeSubviewController& tape = rig.panel();
    rig.tap(tape.midiButton());
    rig.tap(tape.recButton());
    rig.playPhrase({60});
    rig.render(44100 * 200);
    rig.wait(0.1);
    EXPECT_TRUE(tape.isRecording()) << "200 s is within the limit";
    EXPECT_TRUE(rig.app.alerts.shown.empty());
    rig.render(44100 * 41);
    rig.wait(0.1);
    EXPECT_FALSE(tape.isRecording());
    ASSERT_EQ(rig.app.alerts.shown.size(), 1u);
    const Alert& a = rig.app.alerts.shown[0];
    EXPECT_EQ(a.title, "Fenz Recorder");
    EXPECT_EQ(a.message, "Maximum MIDI recording time of 240.0 seconds exceeded!");
    EXPECT_EQ(a.buttons, QStringList{"Done"});
    EXPECT_NE(tape.currentSeqTrack(), nullptr) << "the take is kept";
  }
  {
    TapeRig rig({ui::DeviceFamily::kPhone, 2400, 100000000});  // a tape of 30 s
    ASSERT_TRUE(rig.started);
    TapeSubviewController& tape = rig.panel();
    AudioManager& m = rig.manager();
    EXPECT_FLOAT_EQ(m.getMaximumSampleSeconds(), 30.0f);
    rig.tap(tape.recButton());
    rig.playPhrase({60});
    rig.render(44100 * 20);
    rig.wait(0.1);
    EXPECT_TRUE(rig.app.alerts.shown.empty());
    rig.render(44100 * 11);
    rig.wait(0.1);
    EXPECT_FALSE(tape.isRecording());
    ASSERT_EQ(rig.app.alerts.shown.size(), 1u);
    EXPECT_EQ(rig.app.alerts.shown[0].message, "Maximum audio recording time of 30.0 seconds exceeded!");
    EXPECT_EQ(rig.app.alerts.shown[0].buttons, QStringList{"Done"});
    EXPECT_GT(m.getSampleLength(), 44100 * 29) << "the take is kept";
    ASSERT_TRUE(rig.until([&] { return !m.isInBackgroundSave(); }));
    EXPECT_EQ(probeAudioFile(recordsFile(rig, "lastRecording.wav")).info.frames, m.getSampleLength());
  }
}

// A file loaded into the tape while a take records: the take ends as Rec. would end it, kept and
// written, without a limit's alert, before the file replaces the tape. A load that only disarms
// the tape is no full tape either.
TEST(TapeTakes, ALoadWhileATakeRecordsEndsTheTakeFirst) {
  TapeRig rig;
  ASSERT_TRUE(rig.started);
  TapeSubviewController& tape = rig.panel();
  AudioManager& m = rig.manager();
  test::ScratchDir dir;
  const std::string file = dir.file("tone.aiff");
  ASSERT_EQ(test::writeSoundFile(file, SF_FORMAT_AIFF | SF_FORMAT_PCM_16, 48000, 1, 48000,
                                 [](int64_t i, int) { return 0.3f * std::sin(0.01f * static_cast<float>(i)); }),
            "");
  rig.tap(tape.recButton());
  rig.playPhrase({60, 62});
  const int64_t recorded = m.tape().getRecordPos();
  tape.loadAudioFile(file);
  rig.wait(1.0);
  EXPECT_TRUE(rig.app.alerts.shown.empty());
  EXPECT_FALSE(tape.isRecording());
  ASSERT_TRUE(rig.until([&] { return !m.isInBackgroundSave(); }));
  EXPECT_EQ(probeAudioFile(recordsFile(rig, "lastRecording.wav")).info.frames, recorded) << "the take was written";
  EXPECT_EQ(m.getSampleLength(), 44100) << "the file is the tape now";
  EXPECT_EQ(tape.recordWavePath(), file);
  EXPECT_FALSE(tape.inMidiMode());

  // Saved, the loaded file keeps its own extension: its name says what it holds; a title that is
  // no plain file name is made one.
  rig.rack().saveEditsToBank(rig.main().currentPrgIdx(), "Drums/Loop", 0);
  rig.tap(tape.saveButton());
  ASSERT_TRUE(rig.until([&] { return !tape.isSaving(); }));
  const std::string name = "Drums_Loop.aiff";
  EXPECT_EQ(test::filesIn(rig.folders().mediaDir), std::vector<std::string>{name});
  EXPECT_EQ(test::fileBytes(rig.folders().mediaDir + "/" + name), test::fileBytes(file));

  // The audio manager's own load disarms a take: the recorder ends it without the alert.
  rig.main().showTapeView(nullptr);
  rig.tap(tape.recButton());
  rig.playPhrase({64});
  m.loadFile(file);
  rig.wait(0.2);
  EXPECT_FALSE(tape.isRecording());
  EXPECT_TRUE(rig.app.alerts.shown.empty());
}

// An audio file whose header says 0 Hz (its length would be endless) loads as an empty take:
// nothing to draw but the centre line, nothing to play or loop.
TEST(TapeTakes, AFileAtZeroHertzLoadsAsAnEmptyTake) {
  TapeRig rig;
  ASSERT_TRUE(rig.started);
  TapeSubviewController& tape = rig.panel();
  test::ScratchDir dir;
  const std::string file = dir.file("zero.wav");
  ASSERT_EQ(
      test::writeSoundFile(file, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 44100, 2, 4410, [](int64_t, int) { return 0.5f; }),
      "");
  {
    // The format chunk's rate (bytes 24..27) and byte rate (28..31) set to 0.
    std::fstream f(file, std::ios::in | std::ios::out | std::ios::binary);
    const char zero[8] = {};
    f.seekp(24);
    f.write(zero, sizeof zero);
  }
  tape.loadAudioFile(file);
  EXPECT_EQ(rig.manager().getSampleLength(), 0);
  EXPECT_FALSE(tape.recView()->overview().hasFrames());
  EXPECT_DOUBLE_EQ(tape.recView()->framesPerOverviewStep(), 1.0);
  rig.tap(tape.playButton());
  EXPECT_FALSE(tape.inPlayback());
  rig.tap(tape.cycleButton());
  EXPECT_FALSE(tape.inLoop());
}

// A MIDI file handed to the tape: a track without events is refused before the slots swap; one
// loaded while a take records ends the take first; the volume holds for whichever front end
// stands in slot 0.
TEST(TapeTakes, MidiLoadsAndTheVolumeAcrossSwaps) {
  TapeRig rig;
  ASSERT_TRUE(rig.started);
  TapeSubviewController& tape = rig.panel();
  rig.tap(tape.midiButton());
  // The volume control scales the take's velocities by value / 0.75.
  tape.setValue(0.6f, tape.control(TapeSubviewController::kVolumeSlot));
  EXPECT_FLOAT_EQ(rig.slot(0)->getSequencer()->velocityScale, 0.8f);
  rig.tap(tape.recButton());
  EXPECT_FLOAT_EQ(rig.slot(0)->getSequencer()->velocityScale, 0.8f) << "re-applied after the swap";
  rig.playPhrase({60});
  rig.tap(tape.recButton());
  SeqTrack* take = tape.currentSeqTrack();
  ASSERT_NE(take, nullptr);

  AudioSequencer* zero = rig.slot(0);
  AudioSequencer* spare = rig.slot(1);
  spare->deleteAllTracks();
  SeqTrack* empty = spare->newTrack(nullptr);
  spare->newPart(empty, 0);
  EXPECT_FALSE(tape.loadMidiTake(empty));
  EXPECT_EQ(rig.slot(0), zero);
  EXPECT_EQ(tape.currentSeqTrack(), take);

  // A file loaded into the spare while a take records.
  rig.tap(tape.recButton());
  rig.playPhrase({67});
  SeqTrack* recording = rig.slot(0)->getTrack(0);
  AudioSequencer* file = rig.slot(1);
  file->deleteAllTracks();
  SeqTrack* loaded = file->newTrack(nullptr);
  file->newKeyOnOffEvents(file->newPart(loaded, 0), 72, 0.9f, 0, 4410);
  file->seqSetCycleLeft(0, 40000000);  // a cycle far past the take, as a file may hold
  ASSERT_TRUE(tape.loadMidiTake(loaded));
  EXPECT_FALSE(rig.rack().seqInRecord());
  EXPECT_EQ(rig.slot(0), file);
  EXPECT_EQ(tape.currentSeqTrack(), loaded);
  EXPECT_EQ(keysOf(partOf(rig.slot(1))), std::vector<int>{67}) << "the take ended and waits in slot 1";
  EXPECT_EQ(keysOf(AudioSequencer::getPart(recording, 0)), std::vector<int>{67});
  EXPECT_FLOAT_EQ(rig.slot(0)->getSequencer()->velocityScale, 0.8f);
  EXPECT_EQ(tape.recordMidiPath(), "");
  EXPECT_EQ(tape.rightMidiLoopFrame(), 40000000);
  // Its loop switched on shows on the face, however far the file's cycle reaches.
  rig.tap(tape.cycleButton());
  ASSERT_TRUE(tape.recView()->loopShown());
  EXPECT_LE(tape.recView()->loopMarker().rightX, tape.recView()->geometry().innerWidth());
  EXPECT_TRUE(rig.app.alerts.shown.empty());
}

// The MIDI loop: switched on it spans the take's events and is stored, a dragged handle is stored
// too (so Play starts at the loop), and a reversed pair still switches off.
TEST(TapeTakes, TheMidiLoopIsStoredWhereverItIsSet) {
  TapeRig rig;
  ASSERT_TRUE(rig.started);
  TapeSubviewController& tape = rig.panel();
  rig.tap(tape.midiButton());
  rig.tap(tape.recButton());
  rig.playPhrase({60, 62, 64, 65}, 22050);
  rig.tap(tape.recButton());
  SeqPart* part = partOf(rig.slot(0));
  const int64_t first = AudioSequencer::getEventSampleTime(AudioSequencer::getFirstEvent(part));
  const int64_t last = AudioSequencer::getEventSampleTime(AudioSequencer::getLastEvent(part));
  rig.tap(tape.cycleButton());
  EXPECT_TRUE(tape.inLoop());
  EXPECT_EQ(tape.leftMidiLoopFrame(), first);
  EXPECT_EQ(tape.rightMidiLoopFrame(), last);
  EXPECT_EQ(rig.slot(0)->getCycleLeft(), first);
  EXPECT_EQ(rig.slot(0)->getCycleRight(), last);
  // The left handle dragged to the middle: rounded down to the raster, stored, and Play starts there.
  const int raster = rig.manager().getEventRaster();
  rig.drag(tape.recView()->loopMarker().leftX + 2, tape.recView()->loopMarker().rightX / 2);
  const int64_t left = tape.leftMidiLoopFrame();
  EXPECT_GT(left, first);
  EXPECT_EQ((left - first) % raster, 0);
  EXPECT_EQ(rig.slot(0)->getCycleLeft(), left);
  rig.tap(tape.playButton());
  EXPECT_EQ(rig.slot(0)->seqGetPos(), left);
  rig.tap(tape.playButton());
  // Reversed locators (as a file may hold them) do not loop, but the button shows the switch and
  // switches it off.
  rig.slot(0)->seqSetCycleLeft(last, first);
  EXPECT_FALSE(rig.slot(0)->seqInCycle());
  tape.updateController();
  EXPECT_TRUE(tape.cycleButton()->dark());
  rig.tap(tape.cycleButton());
  EXPECT_FALSE(rig.slot(0)->seqCycleIsOn());
  EXPECT_FALSE(tape.cycleButton()->dark());
  EXPECT_FALSE(tape.recView()->loopShown());

  // A tap on the overview jumps a playing take to the raster-rounded place; stopped, it does nothing.
  const double x = tape.recView()->geometry().innerWidth() / 3.0;
  const int64_t at = fenz::media::frameAtX(x, tape.recView()->framesPerOverviewStep());
  rig.drag(x, x);
  EXPECT_FALSE(tape.inPlayback());
  rig.tap(tape.playButton());
  rig.render(4096);
  rig.drag(x, x);
  EXPECT_EQ(rig.slot(0)->seqGetPos(), first + media::roundDownToRaster(at, raster));
  rig.tap(tape.playButton());
}

// Save waits for the take's file on the main loop (the window goes on), and a take started while
// the file is still being written starts once it is done.
TEST(TapeTakes, WaitsForARunningSaveNeverHoldTheWindow) {
  TapeRig rig;
  ASSERT_TRUE(rig.started);
  TapeSubviewController& tape = rig.panel();
  AudioManager& m = rig.manager();
  test::SaveGate gate(m);
  rig.tap(tape.recButton());
  rig.playPhrase({60});
  rig.tap(tape.recButton());
  ASSERT_TRUE(m.isInBackgroundSave());
  rig.tap(tape.saveButton());
  EXPECT_TRUE(tape.isSaving());
  rig.wait(3.0);  // the poll looks again every second; the test's thread is the main thread, not held
  EXPECT_TRUE(tape.isSaving());
  EXPECT_TRUE(test::filesIn(rig.folders().mediaDir).empty());
  rig.tap(tape.saveButton());  // one save at a time
  // Rec. meanwhile: the take starts once the file is written.
  rig.main().showTapeView(nullptr);
  rig.tap(tape.recButton());
  EXPECT_TRUE(tape.isRecording());
  EXPECT_FALSE(m.isRecording());
  EXPECT_STREQ(tape.recButton()->digiTitle(), "Stop");
  gate.release();
  ASSERT_TRUE(rig.until([&] { return !m.isInBackgroundSave(); }));
  rig.wait(0.05);
  EXPECT_TRUE(m.isRecording());
  rig.wait(1.0);
  ASSERT_TRUE(rig.until([&] { return !tape.isSaving(); }));
  EXPECT_EQ(test::filesIn(rig.folders().mediaDir).size(), 1u);
  rig.tap(tape.recButton());
}

// A copy that fails is logged, the media screen still opens, but nothing there is renamed: the
// name would be another file's.
TEST(TapeTakes, AFailedCopyRenamesNothing) {
  TapeRig rig;
  ASSERT_TRUE(rig.started);
  TapeSubviewController& tape = rig.panel();
  // Save with no take does nothing.
  rig.app.takeCalls();
  rig.tap(tape.saveButton());
  EXPECT_FALSE(tape.isSaving());
  EXPECT_TRUE(rig.app.takeCalls().empty());
  // The media folder's place is taken by a file.
  std::filesystem::remove_all(rig.folders().mediaDir);
  std::filesystem::create_directories(std::filesystem::path(rig.folders().mediaDir).parent_path());
  std::ofstream(rig.folders().mediaDir) << "not a folder";
  ASSERT_TRUE(std::filesystem::is_regular_file(rig.folders().mediaDir));
  rig.tap(tape.recButton());
  rig.playPhrase({60});
  rig.tap(tape.recButton());
  rig.tap(tape.saveButton());
  ASSERT_TRUE(rig.until([&] { return !rig.manager().isInBackgroundSave(); }));
  rig.wait(1.0);  // Save looks again once the take's file is written
  ASSERT_TRUE(rig.until([&] { return !tape.isSaving(); }));
  const test::CallLog calls = rig.app.takeCalls();
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "media.updateController"), 1) << "the media screen opens";
  for (const std::string& c : calls) {
    EXPECT_EQ(c.find("selectName"), std::string::npos);
    EXPECT_EQ(c.find("rename"), std::string::npos);
  }
  FenzLogFlush();
  EXPECT_NE(test::fileBytes(rig.folders().logDir + "/log.txt").find(": Cannot save recording because: "),
            std::string::npos);
}

}  // namespace
