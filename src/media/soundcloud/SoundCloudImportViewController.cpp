/*
 * Runs the import panel as a chain of asynchronous steps: loading the view requests the track
 * list, the answer fills the rows, and the selected row feeds either a preview or a download. What
 * is under way is read from three members: the list request's id, the preview stream's connection
 * and the download's connection, so each path that ends a step has to clear its member. A download
 * gathers its chunks in a temporary file and is named and placed only when it finishes. Closing
 * takes the view off the screen and updates the media screen.
 */
#include "media/soundcloud/SoundCloudImportViewController.h"

#include <QLabel>
#include <QScrollArea>
#include <QTimer>

#include "app/main/MainViewController.h"
#include "common/FenzLog.h"
#include "common/FenzPath.h"
#include "common/FenzText.h"
#include "host/audio/AudioManager.h"
#include "media/library/MediaViewController.h"
#include "media/soundcloud/LcdProgressView.h"
#include "media/soundcloud/SharingPanelView.h"
#include "media/soundcloud/SoundCloudPanels.h"
#include "platform/folders/EnsureFolder.h"
#include "platform/folders/MediaFolder.h"
#include "platform/folders/NoReplaceFile.h"
#include "ui/kvz/KVZForms.h"
#include "ui/kvz/KVZViewTree.h"
#include "ui/lcd/DigiButton.h"
#include "ui_SoundCloudImportView-iPad.h"
#include "ui_SoundCloudImportView.h"

using fenz::media::SoundCloudTrack;

namespace {

std::string printable(const QString& text) {
  return FenzPrintable(text.toStdString());
}

// The bytes that tell an audio file's type (FenzAudioExtensionFromBytes).
constexpr size_t kHeadBytes = 16;

}  // namespace

SoundCloudImportViewController::SoundCloudImportViewController(MainViewController& main, QObject* parent)
    : MediaListController(main.mediaDir(), parent), main_(&main) {
  setMainViewController(&main);
}

SoundCloudImportViewController::~SoundCloudImportViewController() {
  // The client and the download hold this object as their delegate, so running work is ended here,
  // before the members go and an answer could reach a destroyed panel.
  stopPlayback();
  endDownload();
  if (serviceClient_ && isLoading()) serviceClient_->cancelConnection(listRequest_);
}

QWidget* SoundCloudImportViewController::loadView() {
  // The list on the media screen's dark well, the buttons on an LCD face below it.
  auto* v = new SharingPanelView;
  // Both forms name their widgets alike, and viewDidLoad finds them by those names.
  if (fenz::ui::isTablet()) {
    Ui::SoundCloudImportViewIPad form;
    form.setupUi(v);
  } else {
    Ui::SoundCloudImportView form;
    form.setupUi(v);
  }
  // The face starts 4 below the scroll area's bottom() and reaches the view's lower edge: with
  // bottom() at 299 in a view 400 high, it starts at 303 and is 97 high.
  if (QWidget* scroll = KVZOutlet<QWidget>(v, "scrollView"))
    v->setFaceRect(
        QRectF(0, scroll->geometry().bottom() + 4, v->width(), v->height() - scroll->geometry().bottom() - 4));
  return v;
}

void SoundCloudImportViewController::viewDidLoad() {
  MediaListController::viewDidLoad();
  QWidget* v = view();
  statusLabel_ = KVZOutlet<QLabel>(v, "statusLabel");
  progressView_ = KVZOutlet<fenz::media::LcdProgressView>(v, "progressView");
  importButton_ = KVZOutlet<DigiButton>(v, "importButton");
  cancelButton_ = KVZOutlet<DigiButton>(v, "cancelButton");
  disconnectButton_ = KVZOutlet<DigiButton>(v, "disconnectButton");
  using Action = void (SoundCloudImportViewController::*)(QObject*);
  // The play button is the list base's, which sends play.
  const std::pair<QAbstractButton*, Action> actions[] = {
      {importButton_, &SoundCloudImportViewController::import},
      {cancelButton_, &SoundCloudImportViewController::cancel},
      {disconnectButton_, &SoundCloudImportViewController::disconnect},
  };
  // clicked carries a bool, while the actions take the sender, so the lambda passes the button
  // itself. A form without one of the buttons simply leaves that action unconnected.
  for (const auto& [button, action] : actions)
    if (button) connect(button, &QAbstractButton::clicked, this, [this, b = button, a = action] { (this->*a)(b); });
  // The list reads on the media screen's dark well, as the media list does.
  if (QScrollArea* scroll = scrollView()) {
    scroll->viewport()->setAutoFillBackground(false);
    if (QWidget* content = scroll->widget()) content->setAutoFillBackground(false);
  }
  if (auto* play = qobject_cast<DigiButton*>(playButton())) play->setDigiTitle(fenz::media::kPlayTitle);
  fenz::media::stylePanelLabels(v);
  // The status reads on the list's dark well, white as the rows are; it lies over the list, whose
  // rows it must not keep from the touches.
  if (statusLabel_) {
    statusLabel_->setAttribute(Qt::WA_TransparentForMouseEvents);
    QPalette p = statusLabel_->palette();
    // Each colour group is set, so the text stays white when the label is disabled or its window
    // is inactive.
    for (QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
      p.setColor(g, QPalette::WindowText, Qt::white);
    statusLabel_->setPalette(p);
  }

  // The copy sends its answers to this panel rather than to the master's delegate. It has to exist
  // before refresh() below, which otherwise reports the service as absent.
  if (!serviceClient_) {
    if (fenz::SharingServiceClient* master = fenz::sharedSharingClient())
      serviceClient_ = master->copyWithDelegate(*this);
  }
  tracks_.clear();
  rowsOfTracks_.clear();
  refresh();
}

QString SoundCloudImportViewController::statusText() const {
  return statusLabel_ ? statusLabel_->text() : QString();
}

double SoundCloudImportViewController::progress() const {
  return progressView_ ? progressView_->progress() : 0.0;
}

void SoundCloudImportViewController::setBrowsing(bool enabled) {
  // Cancel and Disconnect are left out on purpose of this switch: they stay usable during a
  // request or a download, as the way to end it. The cast gives both list entries one pointer
  // type.
  for (QAbstractButton* b : {static_cast<QAbstractButton*>(importButton_.data()), playButton()})
    if (b) b->setEnabled(enabled);
  if (listView()) listView()->setEnabled(enabled);
}

// ---------------------------------------------------------------- the list

void SoundCloudImportViewController::refresh() {
  // Called for its effect: the view must be loaded before its labels are used. Loading runs
  // viewDidLoad, which itself ends in refresh(), so a first call from outside can return here with
  // the request already running and stop at the check below.
  view();
  // One request at a time: the panel's own start and the media screen's refresh after it ask once.
  if (isLoading() || isDownloading()) return;
  if (progressView_) progressView_->setProgress(0.0);
  setBrowsing(false);
  if (statusLabel_) statusLabel_->setText(QString::fromLatin1(fenz::media::kLoadingText));
  if (!serviceClient_) {
    if (statusLabel_) statusLabel_->setText(QStringLiteral("The sound-sharing service is not part of this build."));
    return;
  }
  // The context string comes back with the answer, and requestFinished and requestFailed recognise
  // the list by it.
  listRequest_ = serviceClient_->request(QStringLiteral("GET"), QStringLiteral("/me/tracks"), {},
                                         QString::fromLatin1(fenz::media::kTrackListContext));
}

void SoundCloudImportViewController::requestFinished(const QString& context, const QByteArray& body) {
  if (context != QLatin1String(fenz::media::kTrackListContext)) return;
  // Cleared before the body is read, so isLoading() turns false even when the body is no array. In
  // that case the browsing controls stay off, since only loadTracksFromArray turns them on after a
  // list request.
  listRequest_ = fenz::kNoConnection;
  fenz::media::TrackListReading list = fenz::media::readTrackList(body);
  if (!list.isArray) {
    FenzLog("Unexpected object returned from get user tracks %s", printable(list.unexpected).c_str());
    return;
  }
  QPointer<SoundCloudImportViewController> self(this);
  // The rows are built on a later turn of the event loop, after this callback has returned. The
  // timer's context and the QPointer both keep it from running on a destroyed panel.
  QTimer::singleShot(0, this, [self, tracks = std::move(list.tracks)] {
    if (self) self->loadTracksFromArray(tracks);
  });
}

void SoundCloudImportViewController::requestFailed(const QString& context, const QString& error) {
  // Only the list's own failure clears the request id, but the alert and the closing below follow
  // for whichever context failed.
  if (context == QLatin1String(fenz::media::kTrackListContext)) listRequest_ = fenz::kNoConnection;
  FenzLog("%s", printable(error).c_str());
  FenzLog("Context: %s", printable(context).c_str());
  fenz::media::showSoundCloudFailure(main_, error, fenz::media::kCancelButton);
  close();
}

void SoundCloudImportViewController::loadTracksFromArray(const std::vector<SoundCloudTrack>& tracks) {
  // tracks_ and rowsOfTracks_ are filled in step, so index i in one belongs to index i in the
  // other; selectedTrack relies on this.
  tracks_ = tracks;
  rowsOfTracks_.clear();
  FileList rows;
  rows.reserve(tracks_.size());
  for (const SoundCloudTrack& t : tracks_) {
    rows.push_back(std::make_shared<MediaListItem>(t.title, t.created, t.durationSecs, fenz::ui::kMediaTypeAudio));
    // The raw pointer stays good when rows is moved into the list, as moving a shared_ptr leaves
    // the item where it is. It serves as an identity to compare with and does not keep the item
    // alive.
    rowsOfTracks_.push_back(rows.back().get());
  }
  // The rows in the list's order, the scroll area sized to the list.
  showFileList(std::move(rows));
  setBrowsing(true);
  if (statusLabel_) statusLabel_->setText(QString());
}

const SoundCloudTrack* SoundCloudImportViewController::selectedTrack() const {
  const fenz::ui::MediaListItem* row = getSelectedItem();
  if (!row) return nullptr;
  // Matching is by item, not by position or title, so sorting and equal titles do no harm: if the
  // second track is shown first, its row still matches rowsOfTracks_[1] and gives tracks_[1]. The
  // result points into tracks_ and is good only until the next list is loaded.
  for (size_t i = 0; i < rowsOfTracks_.size(); ++i)
    if (rowsOfTracks_[i] == row) return &tracks_[i];
  return nullptr;
}

// ---------------------------------------------------------------- the preview

void SoundCloudImportViewController::play(QObject*) {
  // One button both starts and stops: a click during a preview ends it and does not start another,
  // even with a different row selected.
  if (isPlaying()) {
    stopPlayback();
    return;
  }
  const SoundCloudTrack* track = selectedTrack();
  if (!track || !serviceClient_) return;
  AudioManager* am = main_ ? main_->audioManager() : nullptr;
  if (!am) return;
  if (track->streamUrl.isEmpty()) {
    FenzLog("%s has no preview", FenzPrintable(track->title).c_str());
    return;
  }
  playbackStream_ = serviceClient_->streamingPlayer(track->streamUrl);
  // Without a source there is nothing to play; the whole stream is dropped so that no leftover
  // connection makes isPlaying() true.
  if (!playbackStream_.source) {
    playbackStream_ = {};
    return;
  }
  QPointer<SoundCloudImportViewController> self(this);
  // Only the source moves to the player. The connection stays in playbackStream_, where it keeps
  // isPlaying() true until the preview ends or is stopped.
  am->previewPlayer().play(std::move(playbackStream_.source),
                           [self](fenz::PreviewPlayer::End end, const std::string& error) {
                             // The player belongs to the audio manager and can outlive this panel,
                             // so the callback checks that the panel is still there before
                             // touching it.
                             if (!self) return;
                             if (end == fenz::PreviewPlayer::End::kFailed)
                               FenzLog("The preview ended: %s", FenzPrintable(error).c_str());
                             self->playbackStream_ = {};
                             if (auto* b = qobject_cast<DigiButton*>(self->playButton()))
                               b->setDigiTitle(fenz::media::kPlayTitle);
                           });
  if (auto* b = qobject_cast<DigiButton*>(playButton())) b->setDigiTitle(fenz::media::kStopTitle);
}

void SoundCloudImportViewController::stopPlayback() {
  // With no preview of its own running, the panel leaves the audio manager's player alone, so this
  // can be called freely from import, cancel and the destructor.
  if (!isPlaying()) return;
  if (AudioManager* am = main_ ? main_->audioManager() : nullptr) am->previewPlayer().stop();
  playbackStream_ = {};
  if (auto* b = qobject_cast<DigiButton*>(playButton())) b->setDigiTitle(fenz::media::kPlayTitle);
}

// ---------------------------------------------------------------- the download

void SoundCloudImportViewController::import(QObject*) {
  stopPlayback();
  const SoundCloudTrack* track = selectedTrack();
  if (!track || !serviceClient_ || isDownloading()) return;
  // The folder must exist first, because the temporary file is created inside it.
  if (const fenz::FolderStatus made = fenz::ensureFolder(mediaDir(), fenz::kSharedFolderMode); !made) {
    failDownload(QString::fromStdString(made.error));
    return;
  }
  downloadStream_ = std::make_unique<fenz::NoReplaceFile>(mediaDir(), kDownloadPrefix);
  if (!downloadStream_->ok()) {
    failDownload(QString::fromStdString(downloadStream_->fileError().message()));
    return;
  }
  // The title is copied because the file is named only at the end, and the pointer from
  // selectedTrack() is not kept that long.
  downloadTitle_ = track->title;
  downloadHead_.clear();
  downloadSize_ = -1;
  downloadedBytes_ = 0;
  if (progressView_) progressView_->setProgress(0.0);
  setBrowsing(false);
  // Started last, once the file, the counters and the controls are ready for its answers. These
  // come later on the main loop, never inside the call, so downloadConnection_ is set before the
  // first one arrives.
  downloadConnection_ = serviceClient_->oauth2DownloadConnectionWithRequest(track->downloadUrl, *this);
}

void SoundCloudImportViewController::downloadResponse(int64_t expectedLength) {
  // Any negative length becomes -1, meaning unknown: the progress bar then stays at zero and the
  // final length check is skipped.
  downloadSize_ = expectedLength >= 0 ? expectedLength : -1;
}

void SoundCloudImportViewController::downloadData(const QByteArray& chunk) {
  // No file means the download has already been ended, so a late chunk is ignored.
  if (!downloadStream_) return;
  downloadedBytes_ += chunk.size();
  // The head may be spread over several chunks: after a first one of 10 bytes, a second of 100
  // adds min(16 - 10, 100) = 6, and later ones add nothing.
  if (downloadHead_.size() < kHeadBytes)
    downloadHead_.append(chunk.constData(),
                         std::min(kHeadBytes - downloadHead_.size(), static_cast<size_t>(chunk.size())));
  if (!downloadStream_->write(std::string_view(chunk.constData(), static_cast<size_t>(chunk.size())))) {
    FenzLog("oauthConnection didReceiveData write error in NSOutputStream");
    // A file with a hole is no recording: the download ends here.
    failDownload(QString::fromStdString(downloadStream_->fileError().message()));
    return;
  }
  // Testing for more than zero leaves out the unknown length and also a division by zero for an
  // empty file. 250 bytes of 1000 show as 0.25.
  if (downloadSize_ > 0 && progressView_)
    progressView_->setProgress(static_cast<double>(downloadedBytes_) / static_cast<double>(downloadSize_));
}

void SoundCloudImportViewController::downloadFinished() {
  if (!downloadStream_) return;
  // Zero counts as an announced length here, unlike in the progress above. With 1000 announced,
  // both 900 and 1100 received bytes fail.
  if (downloadSize_ >= 0 && downloadedBytes_ != downloadSize_) {
    failDownload(QStringLiteral("The download of %1 ended after %2 of its %3 bytes.")
                     .arg(QString::fromStdString(downloadTitle_))
                     .arg(downloadedBytes_)
                     .arg(downloadSize_));
    return;
  }
  const std::string head = downloadHead_;
  // The lambda lets the name take its extension from the first bytes when the title brings none of
  // its own.
  const std::string name = fenz::media::trackFileName(downloadTitle_, [&head] {
    return FenzAudioExtensionFromBytes(reinterpret_cast<const unsigned char*>(head.data()), head.size());
  });
  const std::optional<std::string> placed = downloadStream_->place(name, fenz::kMediaFileMode);
  if (!placed) {
    FenzLog("Error moving file after download %s", FenzPrintable(downloadStream_->fileError().message()).c_str());
    // The panel stays, its buttons off, until the user cancels; nothing is left in the folder.
    endDownload();
    return;
  }
  // The name is taken from the placed path, since a numbered one may have been chosen to avoid an
  // existing file; selecting by the title could pick that other file.
  const std::string placedName = std::string(FenzLastPathComponent(*placed));
  // Once placed, the file stays when its writer is released here. The panel is closed next, and
  // the selection comes last so that the media screen's update in close() does not follow it.
  endDownload();
  close();
  if (MediaViewController* media = fenz::media::mediaScreenOf(main_))
    media->selectName(QString::fromStdString(placedName));
}

void SoundCloudImportViewController::downloadFailed(const QString& error) {
  FenzLog("%s", printable(error).c_str());
  failDownload(error);
}

void SoundCloudImportViewController::failDownload(const QString& error) {
  // The download is ended before the alert, so the temporary file is gone and isDownloading() is
  // false by the time it shows. This also works for a failure in import() before any connection
  // exists.
  endDownload();
  if (progressView_) progressView_->setProgress(0.0);
  fenz::media::showSoundCloudFailure(main_, error, fenz::media::kCancelButton);
  setBrowsing(true);
}

void SoundCloudImportViewController::endDownload() {
  // The connection first, so nothing more is written; the file, not placed, goes with its writer.
  std::unique_ptr<fenz::SharingDownload> connection = std::move(downloadConnection_);
  if (connection) connection->cancel();
  connection.reset();
  downloadStream_.reset();
}

// ---------------------------------------------------------------- closing

void SoundCloudImportViewController::cancel(QObject*) {
  stopPlayback();
  endDownload();
  if (serviceClient_ && isLoading()) {
    serviceClient_->cancelConnection(listRequest_);
    // Reset by hand, as a request id left set would keep isLoading() true and make each later
    // refresh() return at once.
    listRequest_ = fenz::kNoConnection;
  }
  close();
}

void SoundCloudImportViewController::disconnect(QObject* sender) {
  // Logging out comes before cancel(), which then ends the preview, the download and the list
  // request and closes the panel.
  if (serviceClient_) serviceClient_->logOut();
  cancel(sender);
}

void SoundCloudImportViewController::close() {
  // Asking isViewLoaded() first keeps view() from loading a view just to remove it.
  if (isViewLoaded()) KVZRemoveFromSuperview(view());
  if (MediaViewController* media = fenz::media::mediaScreenOf(main_)) media->updateController();
}
