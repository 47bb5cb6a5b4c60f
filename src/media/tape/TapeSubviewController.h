#pragma once
// The tape panel: the synthesizer's recorder. It records what is played either as audio (WAVE
// mode: the rendered output goes into the audio manager's tape and is written as
// "lastRecording.wav" on a thread of its own) or as MIDI (MIDI mode: notes and controller moves
// go into a sequencer part and are written as "lastRecording.mid" with the sound inside), plays
// the take back with an optional loop dragged on the overview (RecView), and saves a named copy
// into the media folder, where the media screen opens its renaming.
//
// MIDI takes live in the rack's sequencer slots: slot 0 holds the current take (played and
// saved), slot 1 the spare that receives the next take. The two swap at every MIDI take, and
// swap back when the take holds no note, so the earlier take survives an empty one.
//
// The WAVE loop keeps exclusive right ends throughout (the first frame after the loop), each
// pair pulled inside the take before it reaches the tape player; the sequencer's cycle keeps its
// inclusive right end, as files store it. The loop button shows and switches the switch alone;
// whether a reversed cycle plays is the engine's rule.
//
// Nothing here blocks the main thread: a take started while the last one is still being written
// starts once the save has ended, Save waits for it on a main-loop timer, and the copy into the
// media folder runs on a worker thread. Everything else runs on the main thread; the audio
// manager, the rack and the sequencers take the engine lock themselves.

#include <QPointer>
#include <cstdint>
#include <memory>
#include <string>

#include "app/delegate/WorkerQueue.h"
#include "media/recview/RecView.h"
#include "media/recview/RecViewListener.h"
#include "media/tape/TapeViewController.h"
#include "platform/folders/FileResult.h"
#include "ui/lcd/DigiButton.h"
#include "ui/page/ElementViewController.h"
#include "ui/time/UiClock.h"

class AudioManager;
class AudioRack;
class AudioSequencer;
class MainViewController;
struct SeqPart;
struct SeqTrack;

class TapeSubviewController : public ElementViewController, public RecViewListener {
  Q_OBJECT

 public:
  // The volume control: parameter 0 of group 1 of the tape player (engine slot 2); MIDI takes play
  // at velocities scaled by value / 0.75.
  static constexpr int kVolumeSlot = 4;
  static constexpr float kVolumeUnity = 0.75f;

  explicit TapeSubviewController(QObject* parent = nullptr);
  ~TapeSubviewController() override;

  TapeViewController* tapeViewController() const { return tapeViewController_.data(); }
  void setTapeViewController(TapeViewController* tape) { tapeViewController_ = tape; }

  // ---- the buttons' actions
  // Rec.: starts a take, or stops the one recording (also the accessory's control 81).
  void record(QObject* sender);
  // Play: starts or stops playback; stops a take first (also the accessory's control 82).
  void play(QObject* sender);
  // Loop: switches the loop (not while recording).
  void cycle(QObject* sender);
  // Save: copies the take into the media folder and opens its renaming there.
  void save(QObject* sender);
  // Files: the media screen (not while recording).
  void media(QObject* sender);
  // Click: the click panel (not while recording).
  void click(QObject* sender);
  // Wave / MIDI: the mode (not while recording).
  void wave(QObject* sender);
  void midi(QObject* sender);
  void setValue(float value, FenzControl* sender) override;
  void updateController() override;

  // ---- what the recorder does now
  bool isRecording() const { return state_ != State::kIdle; }
  bool inPlayback() const;
  // The loop switch of the mode (WAVE: the tape player's; MIDI: slot 0's cycle switch).
  bool inLoop() const;
  // Frames from the start of the take shown; -1 while no position is known.
  int64_t getPlaybackPos() const;
  int64_t getPlaybackEndPos() const;
  bool inMidiMode() const { return inMidiMode_; }

  // ---- the take (the media library hands over the takes it loads)
  SeqTrack* currentSeqTrack() const { return currentSeqTrack_; }
  void setCurrentSeqTrack(SeqTrack* track) { currentSeqTrack_ = track; }
  const std::string& recordWavePath() const { return recordWavePath_; }
  const std::string& recordMidiPath() const { return recordMidiPath_; }
  // Empty: there is no file of the take until the tape writes one.
  void setRecordMidiPath(const std::string& path) { recordMidiPath_ = path; }
  bool refreshRecView() const { return refreshRecView_; }
  void setRefreshRecView(bool on) { refreshRecView_ = on; }
  int64_t leftWaveLoopFrame() const { return leftWaveLoopFrame_; }
  int64_t rightWaveLoopFrame() const { return rightWaveLoopFrame_; }
  int64_t leftMidiLoopFrame() const { return leftMidiLoopFrame_; }
  int64_t rightMidiLoopFrame() const { return rightMidiLoopFrame_; }
  void setLeftMidiLoopFrame(int64_t frame) { leftMidiLoopFrame_ = frame; }
  void setRightMidiLoopFrame(int64_t frame) { rightMidiLoopFrame_ = frame; }
  // Ends a take being recorded (kept and written, as Rec. would end it) and playback, so that a
  // load can replace the tape or sequencer slot 0.
  void stopForLoad();
  // Loads an audio file into the tape as the take and shows it (WAVE mode).
  void loadAudioFile(const std::string& path);
  // Makes the track, loaded from a MIDI file into sequencer slot 1 after stopForLoad, the take:
  // the slots swap (unless the caller swapped them) and the track plays through the keyboard's
  // performer with the file's cycle as the loop (MIDI mode). A track without events, or one in
  // neither slot, is refused before anything changes: false.
  bool loadMidiTake(SeqTrack* track);

  // ---- RecViewListener
  void positionAt(int64_t frame) override;
  void loopChangedLeft(int64_t left, int64_t right) override;

  // ---- for tests
  // Save is waiting for the take's file to be written, or copying it.
  bool isSaving() const { return savePending_ || copyRunning_; }
  DigiButton* recButton() const { return recButton_; }
  DigiButton* playButton() const { return playButton_; }
  DigiButton* cycleButton() const { return cycleButton_; }
  DigiButton* clickButton() const { return clickButton_; }
  DigiButton* saveButton() const { return saveButton_; }
  DigiButton* mediaButton() const { return mediaButton_; }
  DigiButton* volLabel() const { return volLabel_; }
  DigiButton* waveButton() const { return waveButton_; }
  DigiButton* midiButton() const { return midiButton_; }
  RecView* recView() const { return recView_; }

 protected:
  QWidget* loadView() override;
  void viewDidLoad() override;

 private:
  enum class State {
    kIdle,
    kWaiting,    // Rec. pressed while the last take is still being written
    kRecording,  // a take runs
  };
  // The current MIDI take: part 0 of currentSeqTrack and the times of its first and last events.
  struct TakeSpan {
    SeqPart* part = nullptr;
    bool hasEvents = false;
    int64_t first = 0;
    int64_t last = 0;
  };

  MainViewController* main() const;
  AudioManager* manager() const;
  AudioRack* audioRack() const;
  AudioSequencer* slot(int index) const;
  int instrument() const;
  TakeSpan currentTake() const;
  bool loopPlays() const;

  void startRecording();
  void beginTake();
  bool beginMidiTake();
  void stopRecording();
  void updateRecord();
  void showRecorderAlert(const std::string& message);
  void seedControllerState(int instrument);
  bool saveMidiRecording();
  void swapSequencers();
  void applyVolume();
  void startPlaybackTimer();
  void stopPlayback();
  void updatePlayback();
  void showWaveTake();
  void showLoopMarker();
  void startCopy(const std::string& source, const std::string& title, bool midi);
  void finishSave(const fenz::FileResult<std::string>& copy);
  std::unique_ptr<fenz::ui::UiTimer> repeat(double seconds, void (TapeSubviewController::*tick)());

  QPointer<TapeViewController> tapeViewController_;
  QPointer<DigiButton> recButton_, playButton_, cycleButton_, clickButton_, saveButton_, mediaButton_, volLabel_,
      waveButton_, midiButton_;
  QPointer<RecView> recView_;

  SeqTrack* currentSeqTrack_ = nullptr;
  std::unique_ptr<fenz::ui::UiTimer> recordTimer_;
  std::unique_ptr<fenz::ui::UiTimer> playbackTimer_;
  std::unique_ptr<fenz::ui::UiTimer> recordWaitTimer_;
  std::unique_ptr<fenz::ui::UiTimer> saveWaitTimer_;
  std::string recordWavePath_;
  std::string recordMidiPath_;
  int64_t leftWaveLoopFrame_ = -1;
  int64_t rightWaveLoopFrame_ = -1;
  int64_t leftMidiLoopFrame_ = -1;
  int64_t rightMidiLoopFrame_ = -1;
  bool refreshRecView_ = false;
  bool inMidiMode_ = false;
  int64_t playbackStartSamplePos_ = 0;

  State state_ = State::kIdle;
  bool takeIsMidi_ = false;  // the mode the running take records in
  bool savePending_ = false;
  std::string pendingSource_, pendingTitle_;
  bool copyRunning_ = false;
  // Declared last, so it ends first: a copy still running finishes (or stops) before the rest goes.
  fenz::WorkerQueue copies_;
};
