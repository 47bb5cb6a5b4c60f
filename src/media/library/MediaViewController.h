#pragma once
// The media library: the recordings and MIDI files of the media folder in a sortable list, with
// their previews (an audio file through the preview player, a MIDI file through sequencer slot 3
// with the sound it carries), loading into the tape, the track sheet for MIDI files of several
// tracks, deleting and renaming in place. Every file operation goes through the media folder's
// module; names typed for a rename pass the safe-name rules first.
//
// Forms "MediaView" (phone) and "MediaView-iPad" (tablet): the buttons of the header band and the
// content area, which holds the list's scroll area or a sharing panel (setInnerView). The Export
// and Import menus and their channels are the sharing side's (MediaShareController).
//
// Sequencer slots: 1 receives a MIDI file being loaded, which the tape swaps with 0 (its take); 3
// plays the MIDI previews, once the tape has stopped playing. A MIDI preview ends 2 s after its last event on a
// one-shot timer of the interface clock; the sound it brought is put back then, or 1 s after the Play button stopped
// it, never by waiting on the main thread. While a take records, Load and Play do nothing.
//
// Main thread only.

#include <QPointer>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/screens/ScreenInterfaces.h"
#include "media/library/ChoiceSheet.h"
#include "media/library/MediaRules.h"
#include "media/library/MediaTape.h"
#include "media/share/MediaShareController.h"
#include "ui/kvz/TextFieldDelegate.h"
#include "ui/lists/MediaListController.h"
#include "ui/sheet/ActionSheet.h"
#include "ui/time/UiClock.h"

class AudioRack;
class AudioSequencer;
class MainViewController;
class QAbstractButton;

class MediaViewController : public MediaListController,
                            public fenz::MediaScreen,
                            public fenz::ui::TextFieldDelegate,
                            public ActionSheetDelegate {
  Q_OBJECT

 public:
  static constexpr int kLoadSlot = 1;     // a MIDI file being loaded
  static constexpr int kTakeSlot = 0;     // the tape's take
  static constexpr int kPreviewSlot = 3;  // MIDI previews

  // The tape is the tape screen's unless given.
  explicit MediaViewController(MainViewController& main, std::unique_ptr<fenz::media::MediaTape> tape = nullptr,
                               QObject* parent = nullptr);
  ~MediaViewController() override;

  using MediaListController::selectName;

  // ---- MediaScreen
  // Selects the file (one opened from outside), scrolling its row into view.
  void selectName(const QString& fileName) override;
  void importSonomaPasteboard() override;
  void continueAfterSoundCloudLogin() override;

  // ---- the list (read again each time the screen is shown: the base's updateController)
  void loadFileList() override;

  // ---- the buttons
  void load(QObject* sender);
  void play(QObject* sender) override;
  void deleteFile(QObject* sender);
  // Opens renaming of the selected file (the Rename button; the tape after it saved a take and
  // selected it).
  void rename(QObject* sender) override;
  void exportFile(QObject* sender);
  void importFile(QObject* sender);
  // Opens renaming of the file of that name when the list shows it (the tape's Save, after it
  // copied a take in); false, renaming nothing, when no row has the name.
  bool renameFile(const std::string& name);
  // Load, Play, Delete, Export, Import, Rename and Sort together.
  void setEditButtonsEnabled(bool enabled);
  QAbstractButton* loadButton() const { return loadButton_; }
  QAbstractButton* deleteButton() const { return deleteButton_; }
  QAbstractButton* exportButton() const { return exportButton_; }
  QAbstractButton* importButton() const { return importButton_; }
  QAbstractButton* renameButton() const { return renameButton_; }

  // ---- the sharing side: the Export and Import menus and their channels
  fenz::media::MediaShareController& share() { return *share_; }

  // ---- the content area
  // Shows view there in place of what it shows; the edit buttons work only while it is the list.
  void setInnerView(QWidget* view);
  QWidget* innerView() const { return innerView_; }

  // ---- previews and the tape
  // A MIDI file into the tape (Load of a MIDI row).
  void loadMidiFile(const std::string& path);
  // Ends a MIDI preview and puts back the sound of before (its timer, Load, or a direct call).
  void updatePlayback();
  bool isPlayingAudio() const;
  bool isPlayingMidi() const;
  // The open delete sheet and track sheet, or null.
  ActionSheet* deleteSheet() const { return deleteSheet_; }
  fenz::media::ChoiceSheet* trackSheet() const { return trackSheet_; }

  // ---- ActionSheetDelegate (the delete sheet)
  void actionSheet(ActionSheet* sheet, int buttonIndex, const QString& buttonTitle) override;

  // ---- TextFieldDelegate (the name field of the row being renamed)
  bool textFieldShouldReturn(QLineEdit* field) override;
  void textFieldDidEndEditing(QLineEdit* field) override;

 protected:
  QWidget* loadView() override;
  void viewDidLoad() override;

 private:
  enum class TrackAction { kLoad, kPlay };

  MainViewController* main() const;
  AudioRack* rack() const;
  AudioSequencer* sequencer(int slot) const;
  void loadTrack(SeqTrack* track);
  void playTrack(SeqTrack* track);
  void showTrackSheet(TrackAction action, int slot, const std::vector<fenz::media::TrackChoice>& choices);
  void answerTrackSheet(TrackAction action, int slot, std::vector<int> tracks, int button);
  // Applies a file's sound to the current instrument; false when it does not decode.
  bool applySound(const std::string& soundText);
  void keepSoundForPreview();
  void restoreSound();
  void cancelPendingRestore();
  void stopAudioPreview();
  void audioPlayerDidFinishPlaying(bool successfully);
  void setPlayButton(bool playing);
  bool refusedWhileRecording(const char* operation) const;

  QPointer<MainViewController> main_;
  std::unique_ptr<fenz::media::MediaTape> tape_;

  QPointer<QAbstractButton> loadButton_;
  QPointer<QAbstractButton> deleteButton_;
  QPointer<QAbstractButton> exportButton_;
  QPointer<QAbstractButton> importButton_;
  QPointer<QAbstractButton> renameButton_;
  QPointer<QWidget> innerView_;
  QRect innerViewFrame_;

  bool previewingAudio_ = false;
  // The sound that was current before a MIDI preview applied its file's own.
  std::optional<std::string> currentCoding_;
  std::unique_ptr<fenz::ui::UiTimer> playbackTimer_;
  std::unique_ptr<fenz::ui::UiTimer> restoreTimer_;
  QPointer<ActionSheet> deleteSheet_;
  std::string deleteName_;  // the file the delete sheet names
  QPointer<fenz::media::ChoiceSheet> trackSheet_;
  std::string oldName_;
  std::unique_ptr<fenz::media::MediaShareController> share_;
};
