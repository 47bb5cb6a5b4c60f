#pragma once
// A download from the sound-sharing service (a track's file, or the stream of its preview): GET of
// an address, its body handed to the delegate chunk by chunk as it comes and none of it kept.
// The login goes only to the service's own address; redirects are followed by hand (at most
// kMaxRedirects, http or https only, never from https down to http), and the login is left off
// when one leads elsewhere (the service sends files on to its storage). The body is asked for
// as it is ("Accept-Encoding: identity"), so the announced length is the length that comes.
// Main thread only.

#include <QNetworkReply>
#include <QObject>
#include <QPointer>
#include <QUrl>
#include <memory>

#include "app/delegate/SharingService.h"

namespace fenz::media {

class SoundCloudAccount;

class AuthorizedDownload final : public QObject {
  Q_OBJECT

 public:
  static constexpr int kMaxRedirects = 5;
  static constexpr qint64 kReadBufferBytes = 256 * 1024;

  AuthorizedDownload(SoundCloudAccount& account, SharingDownloadDelegate& delegate, QObject* parent = nullptr);
  ~AuthorizedDownload() override;

  // Starts once a usable login is held.
  void start(const QUrl& url);
  // Ends it: the delegate hears nothing more.
  void cancel();

 private:
  void get(const QUrl& url);
  void answered();
  void readChunks();
  void finished();
  void fail(const QString& error);

  QPointer<SoundCloudAccount> account_;
  SharingDownloadDelegate* delegate_;
  QPointer<QNetworkReply> reply_;
  QUrl url_;
  int redirects_ = 0;
  bool responded_ = false;
  bool done_ = false;
};

// "SoundCloud answered 404 Not Found": a failed answer's status, as the program reports it.
QString serviceStatusText(QNetworkReply* reply, int status);

// The handle a caller keeps: cancelling or dropping it ends the download.
std::unique_ptr<SharingDownload> startAuthorizedDownload(SoundCloudAccount& account, const QUrl& url,
                                                         SharingDownloadDelegate& delegate);

}  // namespace fenz::media
