#include "media/library/MediaViewController.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QScrollArea>
#include <QTimer>

#include "app/main/MainViewController.h"
#include "common/FenzLog.h"
#include "common/FenzText.h"
#include "host/audio/AudioManager.h"
#include "host/rack/AudioRack.h"
#include "host/sequencer/AudioSequencer.h"
#include "host/sequencer/SoundRecord.h"
#include "media/library/MediaListing.h"
#include "media/library/TapeScreenLoader.h"
#include "platform/preview_player/PreviewFileSource.h"
#include "ui/DeviceFamily.h"
#include "ui/kvz/KVZForms.h"
#include "ui/kvz/KVZViewTree.h"
#include "ui/lcd/DigiButton.h"
#include "ui/lcd/DigiColor.h"
#include "ui/paint/Fonts.h"
#include "ui/views/MainView.h"
#include "ui_MediaView-iPad.h"
#include "ui_MediaView.h"

using fenz::media::ChoiceSheet;
using fenz::media::TrackChoice;

namespace {

// Room for the LCD shadow at the right and bottom of each button of the header band.
constexpr double kButtonInset = 3.0;
// The ground the list's white rows read on.
constexpr char kListGround[] = "patch_list_well.png";

std::string printable(const std::string& s) {
  return FenzPrintable(s);
}

}  // namespace

MediaViewController::MediaViewController(MainViewController& main, std::unique_ptr<fenz::media::MediaTape> tape,
                                         QObject* parent)
    : MediaListController(main.mediaDir(), parent), main_(&main), tape_(std::move(tape)) {
  if (!tape_) tape_ = std::make_unique<fenz::media::TapeScreenLoader>(main);
  share_ = std::make_unique<fenz::media::MediaShareController>(*this, main);
}

MediaViewController::~MediaViewController() {
  // The preview's end must not reach a screen that is gone.
  stopAudioPreview();
  // An open sheet tells nobody once its owner is gone.
  delete deleteSheet_.data();
  delete trackSheet_.data();
}

MainViewController* MediaViewController::main() const {
  return main_.data();
}

AudioRack* MediaViewController::rack() const {
  return main_ ? main_->rack() : nullptr;
}

AudioSequencer* MediaViewController::sequencer(int slot) const {
  AudioRack* r = rack();
  return r ? r->getSequencer(slot) : nullptr;
}

// ---------------------------------------------------------------- the view

QWidget* MediaViewController::loadView() {
  // The screen's own ground: the tablet's panel picture is given to the view as a MainView.
  auto* v = new MainView;
  if (fenz::ui::isTablet()) {
    Ui::MediaViewIPad form;
    form.setupUi(v);
  } else {
    Ui::MediaView form;
    form.setupUi(v);
  }
  return v;
}

void MediaViewController::viewDidLoad() {
  QWidget* v = view();
  // The content area holds the list's scroll area first; the list base reads the folder into it.
  auto* scroll = KVZOutlet<QScrollArea>(v, "scrollView");
  innerView_ = scroll;
  innerViewFrame_ = scroll ? scroll->geometry() : QRect();
  MediaListController::viewDidLoad();

  loadButton_ = KVZOutlet<QAbstractButton>(v, "loadButton");
  deleteButton_ = KVZOutlet<QAbstractButton>(v, "deleteButton");
  exportButton_ = KVZOutlet<QAbstractButton>(v, "exportButton");
  importButton_ = KVZOutlet<QAbstractButton>(v, "importButton");
  renameButton_ = KVZOutlet<QAbstractButton>(v, "renameButton");
  const std::pair<QAbstractButton*, void (MediaViewController::*)(QObject*)> actions[] = {
      {loadButton_, &MediaViewController::load},         {deleteButton_, &MediaViewController::deleteFile},
      {exportButton_, &MediaViewController::exportFile}, {importButton_, &MediaViewController::importFile},
      {renameButton_, &MediaViewController::rename},
  };
  for (const auto& [button, action] : actions)
    if (button) connect(button, &QAbstractButton::clicked, this, [this, b = button, a = action] { (this->*a)(b); });

  // The header's buttons keep only the shadow's room beside their faces; the list reads on its own
  // dark ground, so neither the scroll area nor the list fills itself.
  for (DigiButton* b : v->findChildren<DigiButton*>()) b->setInset(kButtonInset);
  // The file lists' dark ground (the patch-file list stands on the same), inside the LCD panel.
  if (auto* well = KVZOutlet<MainView>(v, "listWell")) well->setBackImage(fenz::ui::Image::named(kListGround));
  if (scroll) {
    scroll->viewport()->setAutoFillBackground(false);
    if (QWidget* content = scroll->widget()) content->setAutoFillBackground(false);
  }

  previewingAudio_ = false;
  playImage_ = fenz::ui::Image::named(fenz::media::kPlayImage);
  stopImage_ = fenz::ui::Image::named(fenz::media::kStopImage);
  if (QAbstractButton* b = playButton()) b->setFont(fenz::ui::interfaceFont(14, true));
  setPlayButton(false);
  playbackTimer_.reset();
  currentCoding_.reset();
  share_->viewDidLoad();
  updateController();
}

void MediaViewController::setPlayButton(bool playing) {
  QAbstractButton* b = playButton();
  if (!b) return;
  // The picture is the whole face with the shadow's room at its right and bottom; the title is
  // centred on the face, as the other buttons' titles are on theirs.
  const fenz::ui::Image& face = playing ? stopImage_ : playImage_;
  const QColor title = playing ? DigiColor::backgroundColor() : DigiColor::foregroundColor();
  QColor dim = title;
  dim.setAlphaF(0.4f);
  const int inset = static_cast<int>(kButtonInset);
  b->setStyleSheet(QStringLiteral("QAbstractButton { border: none; border-image: url(\"%1\") 0 0 0 0 stretch stretch; "
                                  "padding: 0 %2px %2px 0; color: %3; } QAbstractButton:disabled { color: %4; }")
                       .arg(face.path(b->devicePixelRatio()))
                       .arg(inset)
                       .arg(title.name(QColor::HexRgb), dim.name(QColor::HexArgb)));
  b->setText(QString::fromLatin1(playing ? fenz::media::kStopTitle : fenz::media::kPlayTitle));
}

void MediaViewController::setEditButtonsEnabled(bool enabled) {
  for (QAbstractButton* b : {loadButton_.data(), playButton(), deleteButton_.data(), exportButton_.data(),
                             importButton_.data(), renameButton_.data(), sortButton()})
    if (b) b->setEnabled(enabled);
}

void MediaViewController::setInnerView(QWidget* v) {
  if (v == innerView_) return;
  if (innerView_) KVZRemoveFromSuperview(innerView_);
  innerView_ = v;
  if (v) {
    v->setGeometry(innerViewFrame_);
    KVZAddSubview(view(), v);
  }
  setEditButtonsEnabled(v && v == scrollView());
}

// ---------------------------------------------------------------- the list

void MediaViewController::loadFileList() {
  const std::vector<fenz::media::MediaFileRow> rows =
      fenz::media::listMediaFiles(mediaFolder(), [](const std::string& line) { FenzLog("%s", line.c_str()); });
  FileList files;
  files.reserve(rows.size());
  for (const fenz::media::MediaFileRow& r : rows)
    files.push_back(std::make_shared<MediaListItem>(r.name, r.date, r.secs, r.type));
  showFileList(std::move(files));
  setInnerView(scrollView());
}

void MediaViewController::selectName(const QString& fileName) {
  const std::string name = fileName.toStdString();
  MediaListController::selectName(name);
  // A name the list does not show selects nothing: whatever asked for it (a copy that failed) then
  // renames, loads or deletes nothing in its place.
  if (listView() && getSelectedName() != name) {
    listView()->setSelIdx(-1);
    listView()->update();
  }
}

void MediaViewController::importSonomaPasteboard() {
  share_->importSonomaPasteboard();
}

void MediaViewController::continueAfterSoundCloudLogin() {
  share_->continueAfterSoundCloudLogin();
}

void MediaViewController::exportFile(QObject*) {
  share_->exportMenu();
}

void MediaViewController::importFile(QObject*) {
  share_->importMenu();
}

// ---------------------------------------------------------------- the tape

bool MediaViewController::refusedWhileRecording(const char* operation) const {
  AudioManager* am = main_ ? main_->audioManager() : nullptr;
  AudioRack* r = rack();
  // A file loaded now would take the tape (or sequencer slot 0) from under the take, and a MIDI
  // preview the engine's sequencer.
  if ((am && am->isRecording()) || (r && r->seqInRecord())) {
    FenzLog("%s: the tape is recording a take; stop it first", operation);
    return true;
  }
  return false;
}

void MediaViewController::load(QObject*) {
  if (refusedWhileRecording("load")) return;
  // A MIDI preview ends first and gives the sound of before back; an audio preview stops.
  if (isPlayingMidi() || currentCoding_) updatePlayback();
  stopAudioPreview();
  const MediaListItem* item = getSelectedItem();
  const std::optional<std::string> path = getSelectedPath();
  if (!item || !path) return;
  if (item->type() == fenz::ui::kMediaTypeMidi) {
    loadMidiFile(*path);
    return;
  }
  tape_->loadAudioFile(*path);
}

void MediaViewController::loadMidiFile(const std::string& path) {
  AudioSequencer* spare = sequencer(kLoadSlot);
  if (!spare || !main_) return;
  spare->deleteAllTracks();
  std::string sound;
  if (!spare->loadMidiFile(path, nullptr, &sound, nullptr)) return;
  // A file without notes would leave the tape with an empty take: nothing of it is used.
  const std::vector<TrackChoice> choices = fenz::media::trackChoices(*spare);
  if (choices.empty()) {
    FenzLog("%s holds no notes; the tape keeps its take", printable(path).c_str());
    spare->deleteAllTracks();
    return;
  }
  if (!sound.empty()) applySound(sound);
  // The file waits in the spare slot; the tape swaps it in once it has stopped playing the take.
  if (choices.size() == 1) {
    loadTrack(spare->getTrack(choices.front().index));
  } else {
    showTrackSheet(TrackAction::kLoad, kLoadSlot, choices);
  }
}

void MediaViewController::loadTrack(SeqTrack* track) {
  // The tape plays it through the keyboard's performer, with the file's cycle as its loop.
  if (track) tape_->loadMidiTrack(track);
}

// ---------------------------------------------------------------- the sound of a MIDI file

bool MediaViewController::applySound(const std::string& soundText) {
  const std::optional<std::string> program = programTextFromSoundRecord(soundText);
  AudioRack* r = rack();
  if (!program || !r || !main_) return false;
  const int i = main_->currentInstrument();
  if (r->setProgramCoding(*program, i) != ProgramCodingStatus::kLoaded) return false;
  main_->selectProgram(-1, i);
  return true;
}

void MediaViewController::restoreSound() {
  restoreTimer_.reset();
  if (!currentCoding_) return;
  const std::string coding = std::move(*currentCoding_);
  currentCoding_.reset();
  AudioRack* r = rack();
  if (!r || !main_) return;
  const int i = main_->currentInstrument();
  r->setProgramCoding(coding, i);
  main_->selectProgram(-1, i);
  // Refreshed where it is in view; a screen the user went on to stays in front.
  if (main_->lastViewController() == this) main_->showMediaView(this);
}

void MediaViewController::cancelPendingRestore() {
  // A sound still waiting to come back comes back now, before another file brings its own.
  if (restoreTimer_) restoreSound();
}

// ---------------------------------------------------------------- previews

bool MediaViewController::isPlayingAudio() const {
  return previewingAudio_;
}

bool MediaViewController::isPlayingMidi() const {
  AudioSequencer* s = sequencer(kPreviewSlot);
  return s && s->seqInPlay();
}

void MediaViewController::play(QObject*) {
  // The play button stops whichever preview plays.
  if (isPlayingMidi()) {
    if (AudioSequencer* s = sequencer(kPreviewSlot)) s->seqStop();
    playbackTimer_.reset();
    setPlayButton(false);
    if (currentCoding_)
      restoreTimer_ =
          fenz::ui::uiClock().schedule(fenz::media::kSoundRestoreDelaySeconds, false, [this] { restoreSound(); });
    return;
  }
  if (previewingAudio_) {
    stopAudioPreview();
    return;
  }
  if (refusedWhileRecording("play")) return;
  const MediaListItem* item = getSelectedItem();
  const std::optional<std::string> path = getSelectedPath();
  if (!item || !path) return;

  if (item->type() == fenz::ui::kMediaTypeAudio) {
    AudioManager* am = main_ ? main_->audioManager() : nullptr;
    if (!am) return;
    fenz::AudioFileStatus status;
    std::unique_ptr<fenz::PreviewSource> source = fenz::openPreviewFile(*path, &status);
    if (!source) {
      FenzLog("Cannot play %s: %s", printable(*path).c_str(), printable(status.error).c_str());
      return;
    }
    previewingAudio_ = true;
    am->previewPlayer().play(std::move(source), [this](fenz::PreviewPlayer::End end, const std::string& error) {
      if (!error.empty()) FenzLog("%s", printable(error).c_str());
      audioPlayerDidFinishPlaying(end == fenz::PreviewPlayer::End::kPlayed);
    });
    setPlayButton(true);
    return;
  }

  cancelPendingRestore();
  AudioRack* r = rack();
  AudioSequencer* s = sequencer(kPreviewSlot);
  if (!r || !s || !main_) return;
  tape_->stopPlayback();
  s->deleteAllTracks();
  std::string sound;
  if (!s->loadMidiFile(*path, nullptr, &sound, nullptr)) return;
  const std::vector<TrackChoice> choices = fenz::media::trackChoices(*s);
  if (choices.empty()) {
    FenzLog("%s holds no notes to play", printable(*path).c_str());
    s->deleteAllTracks();
    return;
  }
  if (!sound.empty()) {
    std::string before = r->getCodingInstrument(main_->currentInstrument());
    if (applySound(sound)) {
      if (!currentCoding_) currentCoding_ = std::move(before);
      main_->showMediaView(this);
    }
  }
  if (choices.size() == 1) {
    playTrack(s->getTrack(choices.front().index));
  } else {
    showTrackSheet(TrackAction::kPlay, kPreviewSlot, choices);
  }
}

void MediaViewController::playTrack(SeqTrack* track) {
  AudioSequencer* s = sequencer(kPreviewSlot);
  AudioManager* am = main_ ? main_->audioManager() : nullptr;
  SeqPart* part = track ? AudioSequencer::getPart(track, 0) : nullptr;
  SeqEvent* first = part ? AudioSequencer::getFirstEvent(part) : nullptr;
  if (!s || !am || !first) {
    restoreSound();
    return;
  }
  s->setTrack(track, rack()->getPerformer(main_->getPerformerIdxForSequencer(true)));
  const int64_t from = AudioSequencer::getEventSampleTime(first);
  const int64_t to = AudioSequencer::getEventSampleTime(AudioSequencer::getLastEvent(part));
  s->soloTrack(track);
  s->seqSetPos(from);
  s->seqStart();
  setPlayButton(true);
  playbackTimer_ = fenz::ui::uiClock().schedule(fenz::media::midiPreviewSeconds(from, to, am->getSampleRate()), false,
                                                [this] { updatePlayback(); });
}

void MediaViewController::updatePlayback() {
  playbackTimer_.reset();
  if (AudioSequencer* s = sequencer(kPreviewSlot)) s->seqStop();
  setPlayButton(previewingAudio_);
  restoreSound();
}

void MediaViewController::stopAudioPreview() {
  if (!previewingAudio_) return;
  previewingAudio_ = false;
  // The shared manager outlives the screens (the main screen may be going already).
  if (AudioManager* am = AudioManager::sharedManager()) am->previewPlayer().stop();
  setPlayButton(false);
}

void MediaViewController::audioPlayerDidFinishPlaying(bool) {
  previewingAudio_ = false;
  setPlayButton(false);
}

// ---------------------------------------------------------------- the track sheet

void MediaViewController::showTrackSheet(TrackAction action, int slot, const std::vector<TrackChoice>& choices) {
  if (trackSheet_) trackSheet_->dismiss();
  QStringList titles;
  std::vector<int> tracks;
  for (const TrackChoice& c : choices) {
    titles << QString::fromStdString(c.title);
    tracks.push_back(c.index);
  }
  QWidget* over = main_ ? main_->view() : view();
  trackSheet_ = ChoiceSheet::present(
      over, QString::fromLatin1(fenz::media::kTrackSheetTitle), titles,
      [this, action, slot, tracks](int button) { answerTrackSheet(action, slot, tracks, button); });
}

void MediaViewController::answerTrackSheet(TrackAction action, int slot, std::vector<int> tracks, int button) {
  if (button < 0 || static_cast<size_t>(button) >= tracks.size()) {
    // Put away without a choice: nothing plays, so the preview's sound goes back at once; a file
    // loaded for the tape stays in the spare slot, and the tape keeps its take.
    if (action == TrackAction::kPlay) restoreSound();
    return;
  }
  AudioSequencer* s = sequencer(slot);
  SeqTrack* track = s ? s->getTrack(tracks[static_cast<size_t>(button)]) : nullptr;
  if (action == TrackAction::kLoad) {
    loadTrack(track);
  } else {
    playTrack(track);
  }
}

// ---------------------------------------------------------------- delete and rename

void MediaViewController::deleteFile(QObject*) {
  const std::optional<std::string> name = getSelectedName();
  if (!name || deleteSheet_) return;
  // The file named when the sheet opened is the one removed, whatever the list shows meanwhile.
  deleteName_ = *name;
  deleteSheet_ = new ActionSheet(QString::fromStdString(fenz::media::deleteSheetTitle(deleteName_)), this,
                                 QString::fromLatin1(fenz::media::kCancelButton),
                                 QString::fromLatin1(fenz::media::kDeleteButton), {});
  deleteSheet_->showInView(main_ ? main_->view() : view());
}

void MediaViewController::actionSheet(ActionSheet* sheet, int buttonIndex, const QString&) {
  if (!sheet || sheet != deleteSheet_) return;
  deleteSheet_ = nullptr;
  if (buttonIndex < 0 || buttonIndex != sheet->destructiveButtonIndex()) return;
  stopAudioPreview();
  const fenz::FileStatus removed = mediaFolder().remove(deleteName_);
  if (!removed)
    FenzLog("%s can not be removed because:%s", printable(mediaFolder().pathOf(deleteName_)).c_str(),
            removed.error().reason.c_str());
  loadFileList();
}

void MediaViewController::rename(QObject*) {
  const std::optional<std::string> name = getSelectedName();
  if (name) renameFile(*name);
}

bool MediaViewController::renameFile(const std::string& name) {
  if (!listView()) return false;
  selectNameTop(name);
  if (getSelectedName() != name) return false;
  setEditButtonsEnabled(false);
  oldName_ = name;
  listView()->setSelectedEditable(this);
  return true;
}

bool MediaViewController::textFieldShouldReturn(QLineEdit* field) {
  setEditButtonsEnabled(true);
  std::string selected = oldName_;
  const fenz::media::RenameDecision d = fenz::media::renameDecision(oldName_, field->text().toStdString());
  if (d.kind == fenz::media::RenameDecision::kRefuse) {
    FenzLog("%s can not be renamed because:%s", printable(field->text().toStdString()).c_str(), d.reason.c_str());
  } else if (d.kind == fenz::media::RenameDecision::kMove) {
    const fenz::FileStatus moved = mediaFolder().move(oldName_, d.name);
    if (moved) {
      selected = d.name;
    } else {
      FenzLog("%s can not be renamed because:%s", printable(mediaFolder().pathOf(d.name)).c_str(),
              moved.error().reason.c_str());
    }
  }
  if (listView()) listView()->finishEditSelected();
  loadFileList();
  MediaListController::selectName(selected);
  return false;
}

void MediaViewController::textFieldDidEndEditing(QLineEdit*) {
  setEditButtonsEnabled(true);
  // The list is read again once the field's event is over: the field may be ending because the
  // list that holds it is going (the window closing while a name is typed).
  QTimer::singleShot(0, this, [this] { loadFileList(); });
}
