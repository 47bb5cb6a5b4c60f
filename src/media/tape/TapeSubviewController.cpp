// The tape panel's view, buttons, playback, loop and refresh. Recording, the MIDI slots and
// saving are in TapeTakes.cpp.

#include "media/tape/TapeSubviewController.h"

#include "app/main/MainViewController.h"
#include "host/audio/AudioManager.h"
#include "host/rack/AudioRack.h"
#include "host/sequencer/AudioSequencer.h"
#include "media/tape/TapeRules.h"
#include "media/tape/TapeViewController.h"
#include "ui/DeviceFamily.h"
#include "ui/controls/FenzDigiSlider.h"
#include "ui/kvz/KVZButton.h"
#include "ui/kvz/KVZForms.h"
#include "ui/page/ParameterRack.h"
#include "ui_TapeSubview-iPad.h"
#include "ui_TapeSubview.h"

namespace {
// The binding in viewDidLoad and the read in applyVolume share this pair, so the slider and the
// volume applied stay on one parameter.
constexpr int kVolumeParam = 0;
constexpr int kVolumeGroup = 1;
}  // namespace

TapeSubviewController::TapeSubviewController(QObject* parent) : ElementViewController(parent) {}

// The view may outlive the controller, so it must not keep a listener that is gone. The QPointer
// is null when the view went first.
TapeSubviewController::~TapeSubviewController() {
  if (recView_) recView_->setListener(nullptr);
}

QWidget* TapeSubviewController::loadView() {
  return KVZMakeFamilyForm<Ui::TapeSubview, Ui::TapeSubviewIPad>();
}

// Finds the form's controls by name and puts the loop bounds, paths, mode and take back to their
// starting values. The closing updateController then sets the buttons from that state, so it has
// to come last.
void TapeSubviewController::viewDidLoad() {
  ElementViewController::viewDidLoad();
  QWidget* v = view();
  recordTimer_.reset();
  playbackTimer_.reset();
  struct Button {
    QPointer<DigiButton>* outlet;
    const char* name;
    const char* title;
    void (TapeSubviewController::*action)(QObject*);
  };
  const Button buttons[] = {
      {&recButton_, "recButton", "Rec.", &TapeSubviewController::record},
      {&playButton_, "playButton", "Play", &TapeSubviewController::play},
      {&cycleButton_, "cycleButton", "Loop", &TapeSubviewController::cycle},
      {&clickButton_, "clickButton", "Click", &TapeSubviewController::click},
      {&saveButton_, "saveButton", "Save", &TapeSubviewController::save},
      {&mediaButton_, "mediaButton", "Files", &TapeSubviewController::media},
      {&waveButton_, "waveButton", "Wave", &TapeSubviewController::wave},
      {&midiButton_, "midiButton", "MIDI", &TapeSubviewController::midi},
  };
  for (const Button& b : buttons) {
    *b.outlet = KVZOutlet<DigiButton>(v, b.name);
    // A form without this button leaves the outlet null, which is why the other methods test an
    // outlet before they use it.
    if (!*b.outlet) continue;
    (*b.outlet)->setCentered(true);
    (*b.outlet)->setDigiTitle(b.title);
    KVZAddTarget(b.outlet->data(), this, b.action);
  }
  volLabel_ = KVZOutlet<DigiButton>(v, "volLabel");
  if (volLabel_) {
    volLabel_->setDigiTitle("Vol");
    volLabel_->setHasFrame(false);
    volLabel_->setCentered(true);
  }
  // -1 means no loop has been set yet. cycle then spans the whole take, and showLoopMarker puts
  // the take's own ends in its place.
  leftWaveLoopFrame_ = rightWaveLoopFrame_ = leftMidiLoopFrame_ = rightMidiLoopFrame_ = -1;
  if (auto* vol = dynamic_cast<FenzDigiSlider*>(control(kVolumeSlot))) vol->setVertical(false);
  setControlIdx(kVolumeSlot, kVolumeParam, kVolumeGroup, AudioManager::kPlaybackInstrumentIdx);
  recView_ = KVZOutlet<RecView>(v, "recView");
  if (recView_) recView_->setListener(this);
  recordWavePath_.clear();
  recordMidiPath_.clear();
  refreshRecView_ = false;
  inMidiMode_ = false;
  currentSeqTrack_ = nullptr;
  applyVolume();
  updateController();
}

// ---------------------------------------------------------------- parts

MainViewController* TapeSubviewController::main() const {
  return qobject_cast<MainViewController*>(mainViewController());
}

// The main screen's manager comes first, the shared one stands in when there is no main screen or
// it has none. Callers still test the result for null.
AudioManager* TapeSubviewController::manager() const {
  MainViewController* m = main();
  return m && m->audioManager() ? m->audioManager() : AudioManager::sharedManager();
}

AudioRack* TapeSubviewController::audioRack() const {
  MainViewController* m = main();
  return m && m->rack() ? m->rack() : AudioRack::sharedRack();
}

AudioSequencer* TapeSubviewController::slot(int index) const {
  AudioRack* r = audioRack();
  return r ? r->getSequencer(index) : nullptr;
}

int TapeSubviewController::instrument() const {
  MainViewController* m = main();
  return m ? m->currentInstrument() : 0;
}

// Read afresh from the sequencer's events at each call, so it follows a take that was swapped or
// replaced. Test hasEvents before using first and last: without events both stay 0, though part
// may be set.
TapeSubviewController::TakeSpan TapeSubviewController::currentTake() const {
  TakeSpan t;
  t.part = AudioSequencer::getPart(currentSeqTrack_, 0);
  SeqEvent* first = AudioSequencer::getFirstEvent(t.part);
  if (!first) return t;
  t.hasEvents = true;
  t.first = AudioSequencer::getEventSampleTime(first);
  t.last = AudioSequencer::getEventSampleTime(AudioSequencer::getLastEvent(t.part));
  return t;
}

// ---------------------------------------------------------------- queries

bool TapeSubviewController::inPlayback() const {
  if (inMidiMode_) {
    AudioSequencer* s = slot(0);
    return s && s->seqInPlay();
  }
  AudioManager* m = manager();
  return m && m->inPlayback();
}

bool TapeSubviewController::inLoop() const {
  if (inMidiMode_) {
    AudioSequencer* s = slot(0);
    return s && s->seqCycleIsOn();
  }
  AudioManager* m = manager();
  return m && m->isLoopPlayback();
}

bool TapeSubviewController::loopPlays() const {
  if (inMidiMode_) {
    AudioSequencer* s = slot(0);
    return s && s->seqInCycle();
  }
  return inLoop();
}

// In MIDI mode the sequencer counts from its own zero, the panel from the take's first event:
// position 48000 with the first event at 44100 gives 3900. A take without events gives 0, a
// missing audio manager -1.
int64_t TapeSubviewController::getPlaybackPos() const {
  if (!inMidiMode_) {
    AudioManager* m = manager();
    return m ? m->getPlaybackFrame() : -1;
  }
  const TakeSpan t = currentTake();
  AudioSequencer* s = slot(0);
  if (!t.hasEvents || !s) return 0;
  return s->seqGetPos() - t.first;
}

// The position of the last frame or event, not a length: a WAVE take of 1000 frames ends at 999.
int64_t TapeSubviewController::getPlaybackEndPos() const {
  if (!inMidiMode_) {
    AudioManager* m = manager();
    return m ? m->getPlaybackLength() - 1 : -1;
  }
  const TakeSpan t = currentTake();
  return t.hasEvents ? t.last - t.first : 0;
}

// ---------------------------------------------------------------- buttons

void TapeSubviewController::media(QObject*) {
  if (isRecording()) return;
  // play works as a switch, so during playback this call stops it and refreshes the buttons.
  if (inPlayback()) play(this);
  if (MainViewController* m = main()) m->showMediaView(this);
}

void TapeSubviewController::click(QObject*) {
  if (isRecording()) return;
  if (TapeViewController* tape = tapeViewController()) tape->showClickSubview();
}

void TapeSubviewController::wave(QObject*) {
  if (isRecording()) return;
  // Playback has to stop before the mode changes: inPlayback and stopPlayback choose the tape
  // player or the sequencer by inMidiMode_, and would otherwise leave the old one running.
  if (inPlayback()) stopPlayback();
  inMidiMode_ = false;
  refreshRecView_ = true;
  updateController();
}

void TapeSubviewController::midi(QObject*) {
  if (isRecording()) return;
  // The same order as in wave, here so that the tape player is stopped while the mode still points
  // to it.
  if (inPlayback()) stopPlayback();
  inMidiMode_ = true;
  refreshRecView_ = true;
  updateController();
}

// applyVolume reads the parameter from the rack and not from value, so it comes after the base
// class has handled the change.
void TapeSubviewController::setValue(float value, FenzControl* sender) {
  ElementViewController::setValue(value, sender);
  if (boundSlotOf(sender) == kVolumeSlot) applyVolume();
}

void TapeSubviewController::applyVolume() {
  // The volume scales the tape player; a MIDI take plays in sequencer slot 0, whichever front end
  // stands there after the last swap.
  AudioSequencer* s = slot(0);
  if (!s) return;
  const float v = rack().getParamIdx(kVolumeParam, kVolumeGroup, AudioManager::kPlaybackInstrumentIdx);
  // A parameter value of 0.75 plays at factor 1, 0.375 at one half. The factor belongs to the
  // sequencer in the slot, so applyVolume has to run again after the slots swap.
  s->setVolume(v / kVolumeUnity);
}

// ---------------------------------------------------------------- playback

void TapeSubviewController::play(QObject*) {
  // A running take is ended first and the method goes on, so pressing Play while recording plays
  // back what was just recorded.
  if (isRecording()) stopRecording();
  if (inPlayback()) {
    stopPlayback();
    updateController();
    return;
  }
  if (!inMidiMode_) {
    AudioManager* m = manager();
    // An empty tape starts neither the player nor the timer.
    if (!m || m->getSampleLength() <= 0) return;
    m->startPlayback();
    startPlaybackTimer();
    updateController();
    return;
  }
  const TakeSpan t = currentTake();
  AudioSequencer* s = slot(0);
  MainViewController* mc = main();
  AudioRack* r = audioRack();
  if (!currentSeqTrack_ || !t.hasEvents || !s || !mc || !r) return;
  // Through the sequencer's own performer while the arpeggiator is off, else through the
  // keyboard's, so that the arpeggiator plays the take.
  s->setTrack(currentSeqTrack_, r->getPerformer(mc->getPerformerIdxForSequencer(true)));
  // Both candidates are sequencer positions, not offsets from the first event, so seqSetPos takes
  // either as it stands. An active cycle starts at its left end, anything else at the track's
  // first event.
  playbackStartSamplePos_ = s->seqInCycle() && leftMidiLoopFrame_ >= 0
                                ? leftMidiLoopFrame_
                                : AudioSequencer::seqGetFirstEventPos(currentSeqTrack_);
  s->soloTrack(currentSeqTrack_);
  s->seqSetPos(playbackStartSamplePos_);
  s->seqStart();
  startPlaybackTimer();
  updateController();
}

// The caller owns the timer, and storing it in a member ends the one held there before. The tick
// goes through a QPointer, so it does nothing once the controller is gone.
std::unique_ptr<fenz::ui::UiTimer> TapeSubviewController::repeat(double seconds,
                                                                 void (TapeSubviewController::*tick)()) {
  QPointer<TapeSubviewController> self(this);
  return fenz::ui::uiClock().schedule(seconds, true, [self, tick] {
    if (self) (self.data()->*tick)();
  });
}

void TapeSubviewController::startPlaybackTimer() {
  MainViewController* m = main();
  // Without a main screen a speed of 1000 MHz is assumed, which selects the faster period of 0.025
  // s, or 40 ticks a second.
  playbackTimer_ =
      repeat(fenz::media::tapeTimerPeriods(m ? m->cpuSpeed() : 1000).playback, &TapeSubviewController::updatePlayback);
}

// Leaves the buttons as they are, so callers follow it with updateController. It must run while
// inMidiMode_ still names the mode that plays.
void TapeSubviewController::stopPlayback() {
  if (inMidiMode_) {
    if (AudioSequencer* s = slot(0)) s->seqStop();
  } else if (AudioManager* m = manager()) {
    m->stopPlayback();
  }
  playbackTimer_.reset();
  if (recView_) recView_->setLinePos(-1);
}

void TapeSubviewController::updatePlayback() {
  if (!inPlayback()) {
    // Playback ended by itself.
    playbackTimer_.reset();
    if (recView_) recView_->setLinePos(-1);
    updateController();
    return;
  }
  const int64_t pos = getPlaybackPos();
  // Needed because the player or sequencer may run on past the take. With events at 1000 and 5000
  // the end is 4000, so the first tick that finds 4001 or more stops playback. A loop that really
  // plays is exempt; loopPlays is asked here and not inLoop, since a cycle can be switched on
  // without playing.
  if (pos != -1 && !loopPlays() && pos > getPlaybackEndPos()) {
    stopPlayback();
    updateController();
    return;
  }
  if (recView_) recView_->setLinePos(pos);
}

// ---------------------------------------------------------------- the loop

void TapeSubviewController::cycle(QObject*) {
  // startRecording switches the loop off through this method while the state is still idle. Were
  // the state changed first, this guard would return and leave the loop on.
  if (isRecording()) return;
  if (!inMidiMode_) {
    AudioManager* m = manager();
    // A missing manager counts as length 0, so the return below also covers the uses of m that
    // follow.
    const int64_t length = m ? m->getSampleLength() : 0;
    if (length <= 0) return;
    const bool on = !m->isLoopPlayback();
    m->setLoopPlayback(on);
    if (on) {
      // The first loop spans the whole take.
      if (leftWaveLoopFrame_ == -1 || rightWaveLoopFrame_ == -1) {
        leftWaveLoopFrame_ = 0;
        rightWaveLoopFrame_ = length;
      }
      // Bounds kept from an earlier switch-on are fitted to the present length and stored again,
      // so the marker and the player agree.
      const fenz::media::WaveLoop loop = fenz::media::clampWaveLoop(leftWaveLoopFrame_, rightWaveLoopFrame_, length);
      leftWaveLoopFrame_ = loop.left;
      rightWaveLoopFrame_ = loop.right;
      m->setPlaybackLoopLeft(static_cast<int>(loop.left), static_cast<int>(loop.right));
    } else {
      // The player goes back to the whole take, but the members keep the loop, so the next
      // switch-on restores it.
      m->setPlaybackLoopLeft(0, static_cast<int>(length));
    }
  } else {
    const TakeSpan t = currentTake();
    AudioSequencer* s = slot(0);
    if (!t.hasEvents || !s) return;
    const bool on = !s->seqCycleIsOn();
    s->seqSetCycle(on);
    if (!on) {
      if (recView_) recView_->hideLoopMarker();
    } else {
      // The first loop runs from the first to the last event.
      if (leftMidiLoopFrame_ == -1 || rightMidiLoopFrame_ == -1) {
        leftMidiLoopFrame_ = t.first;
        rightMidiLoopFrame_ = t.last;
      }
      // These are absolute sequencer positions, with the first event's time included.
      s->seqSetCycleLeft(leftMidiLoopFrame_, rightMidiLoopFrame_);
    }
  }
  refreshRecView_ = true;
  updateController();
}

// The view reports offsets from the start of the take. This stores the new bounds and passes them
// on but leaves the loop switch alone.
void TapeSubviewController::loopChangedLeft(int64_t left, int64_t right) {
  if (!inMidiMode_) {
    AudioManager* m = manager();
    const int64_t length = m ? m->getSampleLength() : 0;
    if (length <= 0) return;
    // The view's frames may lie past the take by rounding; the player gets them inside it.
    const fenz::media::WaveLoop loop = fenz::media::clampWaveLoop(left, right, length);
    leftWaveLoopFrame_ = loop.left;
    rightWaveLoopFrame_ = loop.right;
    m->setPlaybackLoopLeft(static_cast<int>(loop.left), static_cast<int>(loop.right));
    return;
  }
  const TakeSpan t = currentTake();
  AudioSequencer* s = slot(0);
  AudioManager* m = manager();
  if (!t.hasEvents || !s || !m) return;
  const int raster = m->getEventRaster();
  // The offset is rounded before the first event's time is added, so the grid starts at the first
  // event. With raster 64, offset 1000 and first event 44100 the result is 960 + 44100 = 45060.
  leftMidiLoopFrame_ = fenz::media::roundDownToRaster(left, raster) + t.first;
  rightMidiLoopFrame_ = fenz::media::roundDownToRaster(right, raster) + t.first;
  s->seqSetCycleLeft(leftMidiLoopFrame_, rightMidiLoopFrame_);
}

// Acts only while a MIDI take plays; in WAVE mode or at rest the call is ignored.
void TapeSubviewController::positionAt(int64_t frame) {
  if (!inMidiMode_ || !inPlayback()) return;
  const TakeSpan t = currentTake();
  AudioSequencer* s = slot(0);
  AudioManager* m = manager();
  if (!t.hasEvents || !s || !m) return;
  s->seqSetNewPos(t.first + fenz::media::roundDownToRaster(frame, m->getEventRaster()));
}

void TapeSubviewController::showLoopMarker() {
  if (!recView_) return;
  if (!inLoop()) {
    recView_->hideLoopMarker();
    return;
  }
  if (inMidiMode_) {
    // Offsets from the take's first event; the view keeps them on its face, so a cycle read from a
    // file that reaches past the take shows up to the take's end.
    const TakeSpan t = currentTake();
    // A bound still unset falls back to the take's own end, so no -1 gets into the subtraction
    // below.
    const int64_t left = leftMidiLoopFrame_ >= 0 ? leftMidiLoopFrame_ : t.first;
    const int64_t right = rightMidiLoopFrame_ >= 0 ? rightMidiLoopFrame_ : t.last;
    recView_->showLoopMarker(left - t.first, right - t.first);
    return;
  }
  AudioManager* m = manager();
  const fenz::media::WaveLoop loop = fenz::media::clampWaveLoop(
      leftWaveLoopFrame_ >= 0 ? leftWaveLoopFrame_ : 0,
      rightWaveLoopFrame_ >= 0 ? rightWaveLoopFrame_ : (m ? m->getSampleLength() : 0), m ? m->getSampleLength() : 0);
  recView_->showLoopMarker(loop.left, loop.right);
}

// ---------------------------------------------------------------- refresh

void TapeSubviewController::showWaveTake() {
  AudioManager* m = manager();
  if (!recView_ || !m) return;
  recView_->setWaveData(m->getSampleBuffer(), m->getChannels(), m->getSampleLength());
}

// Brings the panel into line with the engine and the mode. Anything that changes the take's
// picture sets refreshRecView_ before calling this; without it the buttons are updated but the
// overview keeps its old data, except when a file was loaded into the tape.
void TapeSubviewController::updateController() {
  ElementViewController::updateController();
  updateGuiFromParams();
  AudioManager* m = manager();
  if (inMidiMode_) {
    if (refreshRecView_ && recView_) {
      const TakeSpan t = currentTake();
      recView_->setSeqData(currentSeqTrack_ ? t.part : nullptr, m ? m->getSampleRate() : 44100.0);
    }
    if (currentSeqTrack_) {
      showLoopMarker();
    } else if (recView_) {
      recView_->hideLoopMarker();
    }
  } else if (m && m->didLoadSamples()) {
    // The media library loaded a file into the tape: it is the take now, without a loop.
    m->setDidLoadSamples(false);
    // Reached in WAVE mode only. A file loaded during MIDI mode stays flagged until wave switches
    // the mode and calls updateController.
    leftWaveLoopFrame_ = rightWaveLoopFrame_ = -1;
    if (recView_) recView_->hideLoopMarker();
    m->setPlaybackLoopLeft(0, static_cast<int>(m->getSampleLength()));
    m->setLoopPlayback(false);
    showWaveTake();
    // Save copies from this path in WAVE mode, so it now copies the loaded file and no longer the
    // last recording.
    recordWavePath_ = m->loadedPath();
  } else if (refreshRecView_) {
    showWaveTake();
    showLoopMarker();
  }
  // Cleared whichever branch ran, so one request redraws the overview once.
  refreshRecView_ = false;
  if (waveButton_) waveButton_->setDark(!inMidiMode_);
  if (midiButton_) midiButton_->setDark(inMidiMode_);
  // Also true while a take waits for the previous file to be written, so the button already reads
  // Stop and a second press cancels the wait.
  const bool recording = isRecording();
  if (recButton_) {
    recButton_->setDigiTitle(recording ? "Stop" : "Rec.");
    recButton_->setDark(recording);
  }
  const bool playing = inPlayback();
  if (playButton_) {
    playButton_->setDigiTitle(playing ? "Stop" : "Play");
    playButton_->setDark(playing);
  }
  if (cycleButton_) cycleButton_->setDark(inLoop());
}
