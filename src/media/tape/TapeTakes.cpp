// The tape panel's takes: starting and stopping them, the record timer and its limits, the MIDI
// take's sequencer slots and its controller state, the files written in "Records", the loads the
// media library hands over, and Save into the media folder.

#include <string>

#include "app/delegate/Alerts.h"
#include "app/device/MainSettings.h"
#include "app/main/MainViewController.h"
#include "common/FenzLog.h"
#include "common/FenzPath.h"
#include "engine/click/ClickParams.h"
#include "engine/synth/voice/FZSynthParams.h"
#include "host/audio/AudioManager.h"
#include "host/rack/AudioRack.h"
#include "host/sequencer/AudioSequencer.h"
#include "host/sequencer/SoundRecord.h"
#include "media/tape/TapeRules.h"
#include "media/tape/TapeSubviewController.h"
#include "platform/folders/EnsureFolder.h"
#include "platform/folders/MediaFolder.h"
#include "platform/folders/SafeFileName.h"
#include "platform/settings/Settings.h"
#include "ui/keyboard/KeyboardView.h"
#include "ui/page/ParameterRack.h"

namespace {

constexpr int kVoiceGroup = 0;
constexpr int kClickGroup = 2;
constexpr int kModController = 1;

// Whether the part holds a key on: a take without one is no take.
bool hasKeyOn(SeqPart* part) {
  for (SeqEvent* e = AudioSequencer::getFirstEvent(part); e; e = AudioSequencer::getNextEvent(e))
    if (AudioSequencer::isKeyOnEvent(e)) return true;
  return false;
}

bool holdsTrack(const AudioSequencer* s, const SeqTrack* track) {
  if (!s) return false;
  for (int k = 0, n = s->getCountTracks(); k < n; ++k)
    if (s->getTrack(k) == track) return true;
  return false;
}

}  // namespace

// ---------------------------------------------------------------- starting a take

void TapeSubviewController::record(QObject*) {
  if (isRecording()) {
    stopRecording();
  } else {
    startRecording();
  }
  updateController();
}

void TapeSubviewController::startRecording() {
  if (inPlayback()) stopPlayback();
  if (inLoop()) cycle(this);
  takeIsMidi_ = inMidiMode_;
  AudioManager* m = manager();
  if (!m) return;
  if (recView_) recView_->setRecordProgress(0.0f);
  if (!takeIsMidi_ && m->isInBackgroundSave()) {
    // The last take's file is still being written from the tape: this take starts once it is
    // done, without holding up the window meanwhile.
    state_ = State::kWaiting;
    recordWaitTimer_ = repeat(fenz::media::kRecordWaitSeconds, &TapeSubviewController::beginTake);
    return;
  }
  beginTake();
}

void TapeSubviewController::beginTake() {
  AudioManager* m = manager();
  if (!m) return;
  if (state_ == State::kWaiting) {
    if (m->isInBackgroundSave()) return;
    recordWaitTimer_.reset();
  }
  if (takeIsMidi_) {
    if (!beginMidiTake()) {
      state_ = State::kIdle;
      refreshRecView_ = true;
      updateController();
      return;
    }
  } else {
    m->startRecord();
    leftWaveLoopFrame_ = rightWaveLoopFrame_ = -1;
  }
  state_ = State::kRecording;
  if (m->getClickMode() == 2 && !m->inClick()) m->startClick();
  if (recView_) recView_->setRecordProgress(0.0f);
  MainViewController* mc = main();
  recordTimer_ =
      repeat(fenz::media::tapeTimerPeriods(mc ? mc->cpuSpeed() : 1000).record, &TapeSubviewController::updateRecord);
  updateController();
}

bool TapeSubviewController::beginMidiTake() {
  AudioRack* r = audioRack();
  MainViewController* mc = main();
  if (!r || !mc || !mc->keysView()) return false;
  // The spare becomes the take; the current take waits in slot 1 in case this one stays empty.
  swapSequencers();
  AudioSequencer* rec = slot(0);
  rec->deleteAllTracks();
  SeqTrack* track = rec->newTrack(r->getPerformer(mc->getPerformerIdxForSequencer(false)));
  SeqPart* part = track ? rec->newPart(track, 0) : nullptr;
  if (!part) {
    FenzLog("MIDI take: the sequencer has no room for a track");
    swapSequencers();
    applyVolume();
    return false;
  }
  r->seqStartRecord(mc->keysView()->getPerformerIdx(), part);
  seedControllerState(instrument());
  leftMidiLoopFrame_ = rightMidiLoopFrame_ = -1;
  rec->seqSetCycle(false);
  applyVolume();
  return true;
}

void TapeSubviewController::swapSequencers() {
  AudioRack* r = audioRack();
  if (!r) return;
  AudioSequencer* zero = r->getSequencer(0);
  AudioSequencer* one = r->getSequencer(1);
  r->setSequencer(one, 0);
  r->setSequencer(zero, 1);
}

// The take starts with the controllers as they stand: the pitch wheel, the targets of the
// modulation wheel and the X/Y pad, and the four performance knobs, each set again to its own
// value with source 2 (internal replay: recorded into the take, never echoed to MIDI out). The
// targets come from the sound and the settings, both outside data: a reference is decoded only
// by the rack's decoder and a stored pair read by the checked readers, and one that names no
// parameter seeds nothing.
void TapeSubviewController::seedControllerState(int inst) {
  fenz::ui::ParameterRack& r = rack();
  r.setParamIdxMidiPitchBend(fzsynth::kPitch, kVoiceGroup, r.getParamIdx(fzsynth::kPitch, kVoiceGroup, inst), inst,
                             true, kSourceReplay);
  const fenz::Settings* settings = fenz::Settings::shared();
  auto controller = [settings](const std::string& key) {
    return settings ? fenz::controllerNumber(*settings, key) : 0;
  };
  const struct {
    int reference;
    int controller;
  } targets[] = {
      {fzsynth::kWheelParam, kModController},
      {fzsynth::kXParam, controller("X Controller v2")},
      {fzsynth::kYParam, controller("Y Controller v2")},
  };
  for (const auto& t : targets) {
    const std::optional<AudioParamRef> ref = r.decodeParamRef(r.getParamIdx(t.reference, kVoiceGroup, inst), inst);
    if (!ref) continue;
    r.setParamIdxMidiCC(ref->param, ref->group, r.getParamIdx(ref->param, ref->group, inst), inst, t.controller,
                        kSourceReplay);
  }
  if (!settings) return;
  for (int knob = 1; knob <= 4; ++knob) {
    const int p = fenz::performanceParameter(*settings, knob);
    const int g = fenz::performanceGroup(*settings, knob);
    if (!r.hasParamIdx(p, g, inst)) continue;
    r.setParamIdxMidiCC(p, g, r.getParamIdx(p, g, inst), inst,
                        controller("Perf" + std::to_string(knob) + " Controller v2"), kSourceReplay);
  }
}

// ---------------------------------------------------------------- the record timer

void TapeSubviewController::updateRecord() {
  if (state_ != State::kRecording) return;
  AudioManager* m = manager();
  AudioRack* r = audioRack();
  if (!m || !r) return;
  if (takeIsMidi_) {
    if (!r->seqInRecord()) {
      // Ended elsewhere: the take as it stands.
      stopRecording();
      updateController();
      return;
    }
    const double p = fenz::media::midiTakeProgress(r->seqGetRecPos(), m->getSampleRate());
    if (p > 1.0) {
      showRecorderAlert(fenz::media::midiLimitMessage(fenz::media::kMaxMidiTakeSeconds));
      stopRecording();
      updateController();
      return;
    }
    if (recView_) recView_->setRecordProgress(static_cast<float>(p));
    return;
  }
  if (m->isRecording()) {
    if (recView_)
      recView_->setRecordProgress(
          static_cast<float>(fenz::media::audioTakeProgress(m->getRecordedSeconds(), m->getMaximumSampleSeconds())));
    return;
  }
  // The tape stopped recording by itself: it is full. A take disarmed by anything else (a file
  // loaded into the tape) is kept as far as it went, without the limit's alert.
  const bool full =
      fenz::media::tapeIsFull(m->tape().getRecordPos(), m->tape().getMaxSamples(), AudioManager::kMaxBlock);
  updateController();
  if (full) showRecorderAlert(fenz::media::audioLimitMessage(m->getMaximumSampleSeconds()));
  stopRecording();
  updateController();
}

void TapeSubviewController::showRecorderAlert(const std::string& message) {
  MainViewController* mc = main();
  fenz::Alerts* alerts = mc ? mc->alerts() : nullptr;
  if (!alerts) {
    FenzLog("%s", message.c_str());
    return;
  }
  alerts->show({QString::fromLatin1(fenz::media::kRecorderAlertTitle),
                QString::fromStdString(message),
                {QString::fromLatin1(fenz::media::kRecorderAlertButton)},
                nullptr});
}

// ---------------------------------------------------------------- stopping a take

void TapeSubviewController::stopRecording() {
  if (state_ == State::kIdle) return;
  AudioManager* m = manager();
  AudioRack* r = audioRack();
  MainViewController* mc = main();
  if (state_ == State::kWaiting) {
    // Stopped before it began: the tape is as it was.
    recordWaitTimer_.reset();
    state_ = State::kIdle;
    refreshRecView_ = true;
    return;
  }
  state_ = State::kIdle;
  bool keptWave = false;
  if (!takeIsMidi_) {
    keptWave = m && m->stopRecord();
  } else if (r) {
    AudioSequencer* rec = slot(0);
    SeqTrack* track = rec ? rec->getTrack(0) : nullptr;
    SeqPart* part = AudioSequencer::getPart(track, 0);
    r->seqStopRecord();
    if (hasKeyOn(part)) {
      currentSeqTrack_ = track;
    } else {
      // Nothing was played: the earlier take comes back.
      swapSequencers();
      applyVolume();
    }
  }
  if (m && m->getClickMode() == 2 && m->inClick()) m->stopClick();
  recordTimer_.reset();
  // Switching hold off releases every key it held; the keyboard holds again for the next take.
  if (KeyboardView* keys = mc ? mc->keysView() : nullptr; keys && keys->isHold()) {
    keys->setHold(false);
    keys->setHold(true);
  }
  if (mc && !takeIsMidi_ && keptWave) {
    const fenz::FolderStatus folder = fenz::ensureFolder(mc->recordsDir(), fenz::kPrivateFolderMode);
    if (!folder) FenzLog("Cannot save recording because: %s", folder.error.c_str());
    recordWavePath_ = fenz::media::recordsPath(mc->recordsDir(), fenz::media::kLastWaveRecording);
    m->saveRecordingInBackground(recordWavePath_);
  }
  // A take that stayed empty writes the earlier take again; with no take at all, nothing is
  // written, so a file of an earlier session is not replaced by an empty one.
  if (takeIsMidi_ && currentSeqTrack_) saveMidiRecording();
  if (!recView_) return;
  if (takeIsMidi_) {
    recView_->setSeqData(currentSeqTrack_ ? currentTake().part : nullptr, m ? m->getSampleRate() : 44100.0);
  } else {
    showWaveTake();
  }
}

// ---------------------------------------------------------------- files

bool TapeSubviewController::saveMidiRecording() {
  MainViewController* mc = main();
  AudioSequencer* s = slot(0);
  if (!mc || !s) return false;
  const fenz::FolderStatus folder = fenz::ensureFolder(mc->recordsDir(), fenz::kPrivateFolderMode);
  if (!folder) {
    FenzLog("Cannot save recording because: %s", folder.error.c_str());
    return false;
  }
  recordMidiPath_ = fenz::media::recordsPath(mc->recordsDir(), fenz::media::kLastMidiRecording);
  const int inst = instrument();
  const float bpm = rack().getParamIdx(kClickBpm, kClickGroup, AudioManager::kClickInstrumentIdx) * 280.0f + 40.0f;
  // The sound as the take's record: the program text compressed and encoded.
  const std::optional<std::string> sound = soundRecordFromProgramText(rack().getCodingInstrument(inst));
  const std::string title = rack().getProgramTitle(mc->currentPrgIdx(), inst);
  return s->saveMidiFile(recordMidiPath_, title, sound ? sound->c_str() : nullptr, bpm);
}

void TapeSubviewController::save(QObject*) {
  if (isRecording()) {
    stopRecording();
    updateController();
  }
  // One save at a time.
  if (savePending_ || copyRunning_) return;
  MainViewController* mc = main();
  AudioManager* m = manager();
  if (!mc || !m) return;
  std::string source;
  if (inMidiMode_) {
    if (!currentSeqTrack_ || !currentTake().hasEvents) return;
    // The file gets the sound and the click's tempo of this moment. A file that could not be
    // written is not saved: the one there is an older take.
    if (!saveMidiRecording()) return;
    source = recordMidiPath_;
  } else {
    source = recordWavePath_;
  }
  if (source.empty()) return;
  if (inPlayback()) play(this);
  const std::string title = rack().getProgramTitle(mc->currentPrgIdx(), instrument());
  if (!inMidiMode_ && m->isInBackgroundSave()) {
    // The take's file is still being written: look again every second, on the main loop.
    savePending_ = true;
    pendingSource_ = source;
    pendingTitle_ = title;
    QPointer<TapeSubviewController> self(this);
    saveWaitTimer_ = fenz::ui::uiClock().schedule(fenz::media::kSaveWaitSeconds, true, [self] {
      if (!self) return;
      AudioManager* manager = self->manager();
      if (manager && manager->isInBackgroundSave()) return;
      self->saveWaitTimer_.reset();
      self->savePending_ = false;
      self->startCopy(self->pendingSource_, self->pendingTitle_, false);
    });
    return;
  }
  startCopy(source, title, inMidiMode_);
}

void TapeSubviewController::startCopy(const std::string& source, const std::string& title, bool midi) {
  MainViewController* mc = main();
  if (!mc) return;
  copyRunning_ = true;
  const std::string mediaDir = mc->mediaDir();
  const std::atomic<bool>* stop = &copies_.stopping();
  QPointer<TapeSubviewController> self(this);
  copies_.run<fenz::FileResult<std::string>>(
      [source, title, midi, mediaDir, stop] {
        // A loaded AIFF, FLAC or Ogg file keeps its own extension: the name tells what it holds.
        const std::string extension = midi ? "mid" : FenzAudioExtensionFromContent(source.c_str());
        const std::string name = fenz::safeFileNameWithExtension(title, extension, fenz::media::kUntitledTake);
        return fenz::MediaFolder(mediaDir).importCopy(source, name, {stop, {}});
      },
      [self](fenz::FileResult<std::string> copy) {
        if (!self) return;
        self->copyRunning_ = false;
        self->finishSave(copy);
      });
}

void TapeSubviewController::finishSave(const fenz::FileResult<std::string>& copy) {
  MainViewController* mc = main();
  if (!copy) FenzLog(fenz::media::kSaveFailedLog, copy.error().message().c_str());
  if (!mc) return;
  mc->showMediaView(this);
  // Renaming opens only on the file just placed: after a failed copy another file of the list
  // would be renamed.
  if (!copy) return;
  mc->selectName(QString::fromStdString(std::string(FenzLastPathComponent(*copy))));
  mc->renameMedia(this);
}

// ---------------------------------------------------------------- loads from the media library

void TapeSubviewController::stopForLoad() {
  if (isRecording()) stopRecording();
  if (inPlayback()) stopPlayback();
  updateController();
}

void TapeSubviewController::loadAudioFile(const std::string& path) {
  stopForLoad();
  AudioManager* m = manager();
  if (!m) return;
  m->loadFile(path);
  wave(this);
}

bool TapeSubviewController::loadMidiTake(SeqTrack* track) {
  AudioRack* r = audioRack();
  MainViewController* mc = main();
  // A file without events would leave the tape without a take: refused before the slots swap.
  if (!r || !mc || !track || !AudioSequencer::hasEvents(track)) return false;
  stopForLoad();
  // The file stands in the spare slot (or, when the caller swapped already, in slot 0).
  if (!holdsTrack(slot(0), track)) {
    if (!holdsTrack(slot(1), track)) return false;
    swapSequencers();
  }
  AudioSequencer* s = slot(0);
  s->setTrack(track, r->getPerformer(mc->getPerformerIdxForSequencer(false)));
  applyVolume();
  refreshRecView_ = true;
  leftMidiLoopFrame_ = s->getCycleLeft();
  rightMidiLoopFrame_ = s->getCycleRight();
  currentSeqTrack_ = track;
  recordMidiPath_.clear();
  midi(this);
  return true;
}
