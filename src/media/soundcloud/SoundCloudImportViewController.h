#pragma once
// The import panel: the user's own downloadable tracks in a media list (name, date, length), a
// preview of the selected one streamed through the preview player, and Import, which downloads it
// into the media folder and shows it selected in the media screen.
//
// Forms "SoundCloudImportView" (phone) and "SoundCloudImportView-iPad" (tablet), the size of the
// media screen's content area. The list comes from "/me/tracks" (context "Get User Tracks"): the
// status says "Loading..." and the buttons and the list are off until it has come; refresh is a
// no-op while a list request runs, so the media screen's refresh after the panel's own start
// sends one request, not two. A track-list failure shows "SoundCloud Failure" with "Cancel" and
// closes the panel; a body that is not a JSON array is logged and leaves the panel loading until
// Cancel.
//
// A download goes, chunk by chunk, into a hidden temporary file in the media folder (NoReplaceFile,
// prefix kDownloadPrefix) and is placed under the track's safe name (its own extension, else its content's) or the next
// free numbered one, never over a file. A write that fails, a download that ends short of its
// announced length, a failure of the connection and Cancel each end it and remove the temporary
// file; the first three show "SoundCloud Failure" with "Cancel" and go back to the list. Disconnect
// logs out and closes. Main thread only.

#include <QPointer>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/delegate/SharingService.h"
#include "media/share/SharingGate.h"
#include "media/soundcloud/TrackList.h"
#include "ui/lists/MediaListController.h"

class DigiButton;
class MainViewController;
class QLabel;

namespace fenz {
class NoReplaceFile;
}
namespace fenz::media {
class LcdProgressView;
}

class SoundCloudImportViewController : public MediaListController,
                                       public fenz::media::SharingPanel,
                                       public fenz::SharingRequestDelegate,
                                       public fenz::SharingDownloadDelegate {
  Q_OBJECT

 public:
  static constexpr char kDownloadPrefix[] = ".download-";

  explicit SoundCloudImportViewController(MainViewController& main, QObject* parent = nullptr);
  ~SoundCloudImportViewController() override;

  // ---- SharingPanel
  QWidget* panelView() override { return view(); }
  void refresh() override;

  // The rows of these tracks, in the list's order.
  void loadTracksFromArray(const std::vector<fenz::media::SoundCloudTrack>& tracks);

  // ---- the buttons
  void play(QObject* sender) override;
  void stopPlayback();
  void import(QObject* sender);
  void cancel(QObject* sender);
  void disconnect(QObject* sender);

  // ---- the track list's answers
  void requestFinished(const QString& context, const QByteArray& body) override;
  void requestFailed(const QString& context, const QString& error) override;

  // ---- the download's answers
  void downloadResponse(int64_t expectedLength) override;
  void downloadData(const QByteArray& chunk) override;
  void downloadFinished() override;
  void downloadFailed(const QString& error) override;

  // The track of the selected row, or null.
  const fenz::media::SoundCloudTrack* selectedTrack() const;
  const std::vector<fenz::media::SoundCloudTrack>& tracksArray() const { return tracks_; }
  bool isLoading() const { return listRequest_ != fenz::kNoConnection; }
  bool isDownloading() const { return downloadConnection_ != nullptr; }
  bool isPlaying() const { return playbackStream_.connection != nullptr; }
  int64_t downloadSize() const { return downloadSize_; }
  int64_t downloadedBytes() const { return downloadedBytes_; }
  double progress() const;
  QString statusText() const;

 protected:
  QWidget* loadView() override;
  void viewDidLoad() override;

 private:
  void setBrowsing(bool enabled);
  // A download that cannot go on: ended, its temporary file removed, the alert shown.
  void failDownload(const QString& error);
  void endDownload();
  void close();

  QPointer<MainViewController> main_;
  std::unique_ptr<fenz::SharingServiceClient> serviceClient_;
  QPointer<QLabel> statusLabel_;
  QPointer<fenz::media::LcdProgressView> progressView_;
  QPointer<DigiButton> importButton_, cancelButton_, disconnectButton_;
  // The listed tracks and their rows (the list keeps its own order; a row finds its track here).
  std::vector<fenz::media::SoundCloudTrack> tracks_;
  std::vector<const fenz::ui::MediaListItem*> rowsOfTracks_;
  fenz::SharingConnectionId listRequest_ = fenz::kNoConnection;
  fenz::SharingStream playbackStream_;
  std::unique_ptr<fenz::SharingDownload> downloadConnection_;
  std::unique_ptr<fenz::NoReplaceFile> downloadStream_;
  std::string downloadTitle_;
  std::string downloadHead_;  // the first bytes, which tell the file's type
  int64_t downloadSize_ = -1;
  int64_t downloadedBytes_ = 0;
};
